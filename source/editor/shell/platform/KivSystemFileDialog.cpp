#include "editor/shell/platform/KivSystemFileDialog.h"

#include "editor/shell/platform/KivXDialogParent.h"

namespace
{
    // zenity and kdialog exit with 0 when a file was chosen and 1 when the user cancelled;
    // anything else is a failure of the program itself.
    constexpr int cancelled = 1;
}

std::optional<KivSystemDialogProgram> KivSystemFileDialog::programFor (const KivFileChooserRequest& request)
{
    if (! KivSystemDialogProgram::canAsk (request))
        return std::nullopt;

    return KivSystemDialogProgram::find();
}

KivSystemFileDialog::KivSystemFileDialog (KivSystemDialogProgram p, const KivFileChooserRequest& r, Answer a,
                                          std::function<void()> f)
    : program (std::move (p)), request (r), answer (std::move (a)), failed (std::move (f)), parent (r.parent)
{
}

KivSystemFileDialog::~KivSystemFileDialog()
{
    stopTimer();
    child.end();
}

bool KivSystemFileDialog::start()
{
    if (parent != nullptr)
        parentWindow = KivXDialogParent::windowHolding (*parent);

    if (! child.start (program.launchFor (request, parentWindow)))
        return false;

    startTimer (100);
    return true;
}

void KivSystemFileDialog::timerCallback()
{
    if (child.poll())
    {
        // Every tick: the toolkit maps its window some time after the start, and may open more
        // (a question before overwriting).
        if (parentWindow != 0)
            KivXDialogParent::attachWindowsOf (child.processId(), parentWindow);

        return;
    }

    stopTimer();

    // A host that reaps every child of its own takes the status with it (-1): the answer it wrote
    // still tells.
    const auto status = child.exitCode();
    const auto mayHaveChosen = (status == 0 || status == -1) && ! child.wroteTooMuch();
    const auto chosen = mayHaveChosen ? KivSystemDialogProgram::answerIn (child.output()) : std::nullopt;

    // The last calls: the owner may destroy this dialog from either.
    if (chosen.has_value())
        answer ({ *chosen });
    else if (status == 0 || status == cancelled || ! child.output().empty())
        answer ({});
    else
        failed();
}
