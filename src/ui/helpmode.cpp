// The commands help mode takes.
#include "ui/helpmode.h"

#include "ui/shell.h"
#include "platform/qt/help.h"
#include "platform/qt/toolbar.h"
#include "vaskor_ids.h"

void LeaveHelpMode(Shell& app, Toolbar* toolbar) {
    app.SetHelpMode(false);
    if (toolbar) toolbar->SetCheck(ids::CmdContextHelp, false);
}

void HelpOnContext(Shell& app, Toolbar* toolbar, QWidget* window, int context) {
    LeaveHelpMode(app, toolbar);
    WinHelp(window, HelpCommand::Context, unsigned(context));
}

bool TakeHelpModeCommand(Shell& app, Toolbar* toolbar, int toolbarId, QWidget* window, int id,
                         int code, int lParam, const std::function<void()>& focusBack) {
    if (id == ids::CmdLeaveHelpMode) {
        LeaveHelpMode(app, toolbar);
        focusBack();
        return true;
    }
    if (id == toolbarId) {
        if (!toolbar || !toolbar->IsButtonEnabled(lParam))
            HelpOnContext(app, toolbar, window, lParam);
        return true;
    }
    if (code == ids::NotifyAccelerator) return true;
    HelpOnContext(app, toolbar, window, id);
    return true;
}
