#include "editor/shell/platform/KivInEditorFileDialog.h"

#include "editor/shell/platform/KivFileChooser.h"

namespace
{
    const juce::Identifier neverBlockedProperty { "kivNeverBlockedByDialogs" };

    bool isNeverBlocked (const juce::Component* component)
    {
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (c->getProperties().contains (neverBlockedProperty))
                return true;

        return false;
    }

    bool selects (const KivFileChooserRequest& request, int flag)
    {
        return (request.flags & flag) != 0;
    }
}

// JUCE asks the modal component whether a click outside it may pass: only to what is marked.
// While something marked lies in front of it (an alert that came after it), the dialog takes no
// input at all: its buttons' Return and Escape shortcuts listen at the window, whatever has the
// focus, and would otherwise answer the dialog the user cannot see behind the alert.
class KivInEditorFileDialog::Box : public juce::FileChooserDialogBox,
                                   private juce::ComponentListener
{
public:
    Box (const KivFileChooserRequest& request, juce::FileBrowserComponent& browser, juce::Component& holderToUse)
        : juce::FileChooserDialogBox (request.title, {}, browser, selects (request, juce::FileBrowserComponent::warnAboutOverwriting),
                                      browser.findColour (juce::AlertWindow::backgroundColourId), &holderToUse),
          holder (&holderToUse)
    {
        holder->addComponentListener (this);
    }

    ~Box() override
    {
        if (holder != nullptr)
            holder->removeComponentListener (this);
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

    juce::Component::SafePointer<juce::Component> holder;
    juce::Component::SafePointer<juce::Component> focusBeforeCovered;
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
