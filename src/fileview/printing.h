// Printing from FileView: Qt's print dialog with the options of the Print template (EditView's
// text or the Line List, all of it or EditView's selection), Print Setup, and PrintFile, which
// prints the pages with their header, subtitle, body and number while a small dialog says that
// the file is being spooled and offers Cancel.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class EditView;
class LineView;
class QPrinter;
class QWidget;

// What the Print dialog's options chose.
struct PrintChoice {
    bool LineList = false;   // "L&ine List" rather than "&File Edit"
    bool Selection = false;  // "S&election" with "&File Edit": EditView's selected text only
};

// Runs Qt's print dialog (through RunModalDialog) on printer, with the Print template's options
// in a tab of their own, shown at once with the focus on "&File Edit", and a Help button that
// calls help. Returns 1 when the user chose Print, with choice and printer filled in; 0 when
// cancelled.
int RunPrintDialog(QWidget* owner, QPrinter& printer, PrintChoice& choice,
                   const std::function<void()>& help);
// Print Setup: the same dialog without the options and with OK in place of Print, so that it
// chooses the printer and its settings (paper and orientation under Properties, copies) for
// the Prints that follow and prints nothing. Returns 1 when confirmed.
int RunPrintSetup(QWidget* owner, QPrinter& printer, const std::function<void()>& help);

// The lines printed for choice: the Line List's entries, or EditView's text (or its selected
// text) cut at its line ends. A line end that ends the text starts no line of its own, so that
// an empty text has no lines. No pane, no lines.
QStringList PrintedLines(const EditView* edit, const LineView* lines, const PrintChoice& choice);

// What PrintFile prints and for whom.
struct PrintSource {
    QWidget* Owner = nullptr;  // FileView: owns the dialogs, disabled while the pages print
    const EditView* Edit = nullptr;
    const LineView* Lines = nullptr;
    QString FileName;    // the header and the document's name
    QString Date;        // the header's date, as FormatDate writes it
    QString SearchText;  // the Line List's subtitle names it
    int TabLength = 4;
    std::function<void()> Help;  // the Print dialog's Help button
};

// Shows the Print dialog and prints what it chose on printer, every copy it asks for (the
// printer makes them where it can, else each is printed in turn). Returns 1 when the pages were
// printed, when the dialog was cancelled and when there was nothing to print; 0 when a page
// holds no more than 8 lines, the printer refused to start or take a page, or the user
// cancelled in the spooling dialog. A PDF file is written beside its target and put in place
// only when complete, so that a failed or cancelled print leaves the file as it was.
int PrintFile(QPrinter& printer, const PrintSource& source);
// Whether PrintFile is printing its pages now, its spooling dialog up: Cancel there enables
// FileView again before the run ends, and FileView then refuses Print and Print Setup.
bool Printing();
