#include "editor/shell/platform/KivInEditorFileDialog.h"

#include "editor/shell/platform/KivFileChooser.h"
#include "editor/shell/platform/KivOverwriteQuestion.h"

namespace
{
    const juce::Identifier neverBlockedProperty { "kivNeverBlockedByDialogs" };

    // The dialog's action button ("Save", "Open"), a child of JUCE's content component of the box.
    juce::Button* actionButtonOf (juce::FileChooserDialogBox& box, const juce::FileBrowserComponent& browser)
    {
        if (auto* content = box.getContentComponent())
            for (auto* child : content->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == browser.getActionVerb())
                    return button;

        return nullptr;
    }

    // The browser's name field, its only text editor of its own.
    juce::TextEditor* nameFieldOf (juce::FileBrowserComponent& browser)
    {
        for (auto* child : browser.getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;

        return nullptr;
    }

    bool selects (const KivFileChooserRequest& request, int flag)
    {
        return (request.flags & flag) != 0;
    }
}

// JUCE asks the modal component whether a click outside it may pass: only to what is marked.
// While something marked lies in front of it (an alert that came after it, its own overwrite
// question), the dialog takes no input at all: its buttons' Return and Escape shortcuts listen at
// the window, whatever has the focus, and would otherwise answer the dialog the user cannot see
// behind the alert. JUCE's own overwrite question is never asked (its flag is passed as false): the
// box's action button asks ours instead, about the file the save will write.
class KivInEditorFileDialog::Box : public juce::FileChooserDialogBox,
                                   private juce::ComponentListener
{
public:
    Box (const KivFileChooserRequest& request, juce::FileBrowserComponent& browserToUse, juce::Component& holderToUse)
        : juce::FileChooserDialogBox (request.title, {}, browserToUse, false,
                                      browserToUse.findColour (juce::AlertWindow::backgroundColourId), &holderToUse),
          holder (&holderToUse),
          browser (browserToUse),
          requiredExtension (request.requiredExtension),
          asksBeforeReplacing (selects (request, juce::FileBrowserComponent::warnAboutOverwriting))
    {
        holder->addComponentListener (this);

        // The button's click is what Return in the name field and a double-click on a file end in.
        auto* action = actionButtonOf (*this, browser);
        jassert (action != nullptr);

        if (action != nullptr)
            action->onClick = [this] { actionChosen(); };
    }

    ~Box() override
    {
        // Not told of its own question leaving the holder while it goes.
        if (holder != nullptr)
            holder->removeComponentListener (this);

        question.reset();
    }

    bool canModalEventBeSentToComponent (const juce::Component* target) override
    {
        return isNeverBlocked (target);
    }

    /** Takes input again unless something marked lies in front of it. */
    void followOverlaysInFront()
    {
        const auto covered = isCoveredByNeverBlocked();

        if (covered == ! isEnabled())
            return;

        if (covered)
        {
            // Disabling hands the focus to the holder; it comes back when the alert goes.
            focusBeforeCovered = getCurrentlyFocusedComponent();
            setEnabled (false);
            return;
        }

        setEnabled (true);

        if (focusBeforeCovered != nullptr && isParentOf (focusBeforeCovered) && focusBeforeCovered->isShowing())
            focusBeforeCovered->grabKeyboardFocus();
        else if (isShowing())
            grabKeyboardFocus();
    }

    // A click on the dialog while the question waits (its controls are disabled, so the click
    // lands on the box) leaves the keys with the question.
    void focusGained (FocusChangeType) override
    {
        if (question != nullptr && question->isShowing())
            question->grabKeyboardFocus();
    }

    /** The question over the dialog while it waits for an answer, else null. */
    std::unique_ptr<KivOverwriteQuestion> question;

private:
    bool isCoveredByNeverBlocked() const
    {
        if (holder == nullptr)
            return false;

        const auto& siblings = holder->getChildren();

        for (auto i = holder->getIndexOfChildComponent (this) + 1; i > 0 && i < siblings.size(); ++i)
            if (siblings[i]->isVisible() && isNeverBlocked (siblings[i]))
                return true;

        return false;
    }

    // The holder's children change when an alert is shown (added, brought to the front) and when
    // it goes (removed).
    void componentChildrenChanged (juce::Component&) override
    {
        followOverlaysInFront();
    }

    void actionChosen()
    {
        const auto written = KivFileChoosers::withExtension (browser.getSelectedFile (0), requiredExtension);

        if (! (asksBeforeReplacing && browser.isSaveMode() && written.exists()))
        {
            exitModalState (1);
            return;
        }

        // The dialog stays the one modal component (see KivOverwriteQuestion); its own controls
        // hold still while the question waits.
        question = std::make_unique<KivOverwriteQuestion> (written, *getParentComponent());
        question->ask ([safeThis = SafePointer<Box> (this)] (bool overwrite)
        {
            if (safeThis != nullptr)
                safeThis->answered (overwrite);
        });

        if (auto* controls = getContentComponent())
            controls->setEnabled (false);
    }

    // Enabled again before the answer is read: JUCE's name field counts as read-only while it is
    // disabled, and the browser would then answer with the file last selected in its list.
    void answered (bool overwrite)
    {
        question.reset();

        if (auto* controls = getContentComponent())
            controls->setEnabled (true);

        if (overwrite)
        {
            exitModalState (1);
            return;
        }

        // Another name is typed at once: the name field takes the keys, its text selected.
        if (auto* field = nameFieldOf (browser); field != nullptr && field->isShowing())
            field->grabKeyboardFocus();
    }

    juce::Component::SafePointer<juce::Component> holder;
    juce::Component::SafePointer<juce::Component> focusBeforeCovered;
    juce::FileBrowserComponent& browser;
    const juce::String requiredExtension;
    const bool asksBeforeReplacing;
};

KivInEditorFileDialog::KivInEditorFileDialog (const KivFileChooserRequest& request, juce::Component& holder)
    : filter (selects (request, juce::FileBrowserComponent::canSelectFiles) ? (request.patterns.isEmpty() ? juce::String ("*") : request.patterns) : juce::String(),
              selects (request, juce::FileBrowserComponent::canSelectDirectories) ? "*" : juce::String(), {}),
      browser (request.flags, request.startFolder, &filter, nullptr),
      box (std::make_unique<Box> (request, browser, holder))
{
}

KivInEditorFileDialog::~KivInEditorFileDialog()
{
    alive.reset();
    box->exitModalState (0);
}

void KivInEditorFileDialog::launch (Finished finished)
{
    box->centreWithDefaultSize (nullptr);

    // Among the holder's children kept on top (the alert box among them) and in front of them:
    // panels that come up while the dialog is open stay beneath it, an alert comes over it.
    box->setAlwaysOnTop (true);
    box->toFront (false);
    box->followOverlaysInFront();

    std::weak_ptr<int> stillAlive = alive;
    box->enterModalState (true, juce::ModalCallbackFunction::create ([this, stillAlive, finished] (int result)
    {
        if (stillAlive.expired())
            return;

        juce::Array<juce::File> files;

        if (result != 0)
            for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
                files.add (browser.getSelectedFile (i));

        finished (files);
    }), false);
}

void KivInEditorFileDialog::neverBlock (juce::Component& component)
{
    component.getProperties().set (neverBlockedProperty, true);
}

bool KivInEditorFileDialog::isNeverBlocked (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains (neverBlockedProperty))
            return true;

    return false;
}
