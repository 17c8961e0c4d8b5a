// Spin fields: a numeric field with Vaskor's spin control beside it, and what a click on the
// spin does to the field's number.
#pragma once

class QLineEdit;
class QWidget;
class SpinControl;

// Creates the spin control (id 750) for field, in field's parent, one pixel right of the
// field, as high as it and two average characters plus one pixel wide, with the range and
// initial position given, its colours set and its prompt id 750; its position follows the
// number typed into the field. Returns the control.
SpinControl* CreateSpinField(QWidget* dialog, QLineEdit* field, int minimum, int maximum,
                             int value);

// The width CreateSpinField gives a spin control in dialog, for leaving room beside a field.
int SpinFieldWidth(const QWidget* dialog);

// A scroll notification of a spin control: code 0 up, 1 down, 5 thumb tracking; position the
// spin's position after the click; sender the control that sent it. The field's number, not
// the spin's position, decides the step: at the range's ends it stays. Afterwards the spin's
// position is the field's number, as it is after every typed change.
void SpinStep(SpinControl* spin, QLineEdit* field, int code, int position,
              const SpinControl* sender);
