#include "editor/shell/platform/KivInEditorFileDialog.h"

#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivFocusReturn.h"
#include "editor/shell/KivFrontBoxKeys.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "editor/shell/platform/KivNewFolderQuestion.h"
#include "editor/shell/platform/KivOverwriteQuestion.h"
#include "editor/shell/platform/KivStrayFolderSelection.h"
#include "model/KivFileNameText.h"

#include <algorithm>
#include <vector>

namespace
{
    const juce::Identifier neverBlockedProperty { "kivNeverBlockedByDialogs" };

    // A text button of JUCE's content component of the box, by its caption ("Save", "Open",
    // "Cancel").
    juce::Button* buttonOf (juce::FileChooserDialogBox& box, const juce::String& caption)
    {
        if (auto* content = box.getContentComponent())
            for (auto* child : content->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == caption)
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

    // The index among its siblings of the child of `parent` that is or holds `component`; -1 when
    // `component` does not lie inside `parent`.
    int indexOfBranch (const juce::Component& parent, const juce::Component& component)
    {
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            if (c->getParentComponent() == &parent)
                return parent.getIndexOfChildComponent (c);

        return -1;
    }
}

// The transparent layer over the holder's panels, right beneath the dialog: it takes the clicks,
// wheel turns and hovering meant for them. What lies of a marked box (an alert shown before the
// dialog opened) outside the dialog still takes clicks. A click on the layer brings the dialog in
// front again, as a click beside a window's dialog does.
class KivInEditorFileDialog::Blocker : public juce::Component,
                                       private juce::ComponentListener
{
public:
    Blocker (juce::Component& holderToUse, std::function<void()> clicked)
        : holder (&holderToUse), onClick (std::move (clicked))
    {
        setName ("dialog layer");
        setAlwaysOnTop (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        holder->addComponentListener (this);
    }

    ~Blocker() override
    {
        if (holder != nullptr)
            holder->removeComponentListener (this);
    }

    void show()
    {
        setBounds (holder->getLocalBounds());
        holder->addAndMakeVisible (this);
        toFront (false);
    }

    bool hitTest (int x, int y) override
    {
        const auto point = getPosition() + juce::Point<int> (x, y);
        const auto& siblings = holder->getChildren();

        for (auto i = holder->getIndexOfChildComponent (this); --i >= 0;)
            if (auto* sibling = siblings[i]; sibling->isVisible() && isNeverBlocked (sibling) && sibling->getBounds().contains (point))
                return false;

        return true;
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onClick)
            onClick();
    }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void mouseMagnify (const juce::MouseEvent&, float) override {}

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setBounds (holder->getLocalBounds());
    }

    juce::Component::SafePointer<juce::Component> holder;
    std::function<void()> onClick;
};

namespace
{
    // The dialogs open now in every editor of the process, the one shown last at the back; the
    // message thread only, so no lock.
    std::vector<juce::FileChooserDialogBox*>& openDialogs()
    {
        static std::vector<juce::FileChooserDialogBox*> open;
        return open;
    }
}

// JUCE's own overwrite question is never asked (its flag is passed as false): the action button
// asks ours instead, about the file the save will write. The box's "Cancel" hides it, as JUCE's
// does; hidden by anything, it closes without an answer.
class KivInEditorFileDialog::Box : public juce::FileChooserDialogBox,
                                   private juce::ComponentListener
{
public:
    using Closed = std::function<void (const juce::Array<juce::File>&)>;

    Box (const KivFileChooserRequest& request, juce::FileBrowserComponent& browserToUse, juce::Component& holderToUse)
        : juce::FileChooserDialogBox (request.title, {}, browserToUse, false,
                                      browserToUse.findColour (juce::AlertWindow::backgroundColourId), &holderToUse),
          holder (&holderToUse),
          browser (browserToUse),
          requiredExtension (request.requiredExtension),
          asksBeforeReplacing (selects (request, juce::FileBrowserComponent::warnAboutOverwriting))
    {
        // JUCE's box shows itself in the holder at once; it waits for launch().
        setVisible (false);
        holder->addComponentListener (this);

        // Tab moves between the dialog's own controls, never to the panels beneath.
        KivFrontBoxKeys::hold (*this);

        // The button's click is what Return in the name field and a double-click on a file end in.
        action = buttonOf (*this, browser.getActionVerb());
        cancel = buttonOf (*this, "Cancel");
        jassert (action != nullptr && cancel != nullptr);

        if (action != nullptr)
            action->onClick = [this] { actionChosen(); };

        // Return and Escape answer the dialog in keyPressed, which sees only the keys no part of
        // it used. JUCE makes them shortcuts of "Save" and "Cancel" instead, which read the key
        // state at the window whatever has the focus: Return on "New Folder" (or on the folder
        // box, the up button) pressed "Save" as well when the key went up, or, while New Folder's
        // question held the buttons still, at the first key let go after it was answered.
        for (auto* button : { action, cancel })
            if (button != nullptr)
                button->clearShortcuts();

        // JUCE asks for the new folder's name in a window of its own; ours asks in the editor.
        newFolder = buttonOf (*this, "New Folder");

        if (newFolder != nullptr)
            newFolder->onClick = [this] { askForNewFolder(); };

        // A folder so named, picked with one click, is the choice, refused by the action button.
        if (auto* field = nameFieldOf (browser); field != nullptr && selects (request, juce::FileBrowserComponent::canSelectDirectories))
            strayFolders = std::make_unique<KivStrayFolderSelection> (browser, *field);

        // Escape typed in the name field cancels, as anywhere else in the dialog: the field's text
        // editor keeps the key for itself, so the shortcut of "Cancel", which listens at the
        // window, never hears it there. Hidden, the box closes without an answer, as with
        // "Cancel".
        if (auto* field = nameFieldOf (browser))
            field->onEscapeKey = [this] { setVisible (false); };
    }

    ~Box() override
    {
        forget();

        // Not told of its own question leaving the holder while it goes.
        if (holder != nullptr)
            holder->removeComponentListener (this);

        question.reset();
    }

    void open (Closed closed)
    {
        onClosed = std::move (closed);
        isOpen = true;
        openDialogs().push_back (this);

        // Among the holder's children kept on top (the alert box among them) and in front of
        // them: panels that come up while the dialog is open stay beneath it, an alert comes over
        // it.
        setAlwaysOnTop (true);
        setVisible (true);
        toFront (false);

        // The keys typed now are the dialog's, whatever opened it. Chosen with a click in a menu,
        // it comes up while the menu's window holds the window system's focus or has just gone
        // with it: a plain grab then leaves JUCE to hand the focus back to the panel that had it
        // before the menu, beneath the dialog, once the editor's window has the focus again.
        KivEditorKeyboard::takeFor (*this);
        followOverlaysInFront();
    }

    bool isOpenIn (const juce::Component& holderToFind) const { return isOpen && holder == &holderToFind; }

    /** A click on the layer beneath: the dialog comes in front, unless a marked box lies in front
        of it, which keeps the input until it goes. */
    void bringInFront()
    {
        if (isOpen && ! isCoveredByNeverBlocked())
            toFront (true);
    }

    /** Takes input again unless something marked lies in front of it. */
    void followOverlaysInFront()
    {
        const auto covered = isCoveredByNeverBlocked();

        if (covered == ! isEnabled())
            return;

        // Covered, it takes no click either: one on it lands on the layer beneath, which brings
        // nothing in front and moves no focus (a click on a disabled control would hand the focus
        // to the holder, away from the box in front).
        setInterceptsMouseClicks (! covered, ! covered);

        if (covered)
        {
            // Disabling hands the focus to the holder; it comes back when the alert goes.
            focusBeforeCovered = getCurrentlyFocusedComponent();
            setEnabled (false);
            return;
        }

        setEnabled (true);

        // The name field as the user left it: its text, caret and selection.
        if (focusBeforeCovered != nullptr && isParentOf (focusBeforeCovered) && focusBeforeCovered->isShowing())
            KivFocusReturn::giveBack (*focusBeforeCovered);
        else if (isShowing())
            grabKeyboardFocus();
    }

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return KivFrontBoxKeys::ringOf (*this);
    }

    // Return answers as "Save" (or "Open") does, Escape as "Cancel", each only while its button
    // takes clicks (JUCE disables the action while nothing valid is chosen, we disable both while
    // a question waits). A key a part used (a button's Return, the name field's, the list's on a
    // file) never comes here.
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress (juce::KeyPress::returnKey))
        {
            if (action != nullptr && action->isEnabled())
                actionChosen();

            return true;
        }

        if (key == juce::KeyPress (juce::KeyPress::escapeKey))
        {
            if (cancel != nullptr && cancel->isEnabled())
                setVisible (false);

            return true;
        }

        return juce::FileChooserDialogBox::keyPressed (key);
    }

    // Focus handed to the dialog while its question waits goes on to the question.
    void focusGained (FocusChangeType) override
    {
        if (question != nullptr && question->isShowing())
            question->grabKeyboardFocus();
    }

    void visibilityChanged() override
    {
        juce::FileChooserDialogBox::visibilityChanged();

        if (! isVisible())
            close ({});
    }

    /** The question over the dialog while it waits for an answer, else null. */
    std::unique_ptr<KivDialogQuestion> question;

private:
    // JUCE judges a double-clicked entry by its text: a listed name that is not UTF-8 (escaped,
    // see KivFileNameBytes) names nothing by it, so JUCE neither opens such a folder nor picks such
    // a file, and took the click for the action button, which saved the proposed name instead. A
    // folder so named is refused here with the name to rename; a file so named is the choice, and
    // the one who asked refuses it with its own words.
    void fileDoubleClicked (const juce::File& file) override
    {
        if (! isOpen)
            return;

        if (! KivFileNameText::isRefused (file.getFullPathName()))
        {
            // What JUCE's box does with a double-click.
            if (auto* action = buttonOf (*this, browser.getActionVerb()))
            {
                action->setEnabled (browser.currentFileIsValid());
                action->triggerClick();
            }

            return;
        }

        if (KivStrayFolderSelection::isStrayFolder (file))
            refuseFolder (file);
        else
            close ({ file });
    }

    // JUCE's own (private to its box, so not called from here) enables the action only for a
    // choice it can see, which a folder whose name is not UTF-8 is not: the action stays enabled
    // for it and says why it refuses it. The rest is what JUCE's does.
    void selectionChanged() override
    {
        if (action != nullptr)
            action->setEnabled (browser.currentFileIsValid() || KivStrayFolderSelection::isStrayFolder (browser.getSelectedFile (0)));

        if (newFolder != nullptr)
            newFolder->setVisible (browser.isSaveMode() && browser.getRoot().isDirectory());
    }

    // The alert names the folder to rename; the dialog stays open for another choice.
    void refuseFolder (const juce::File& folder)
    {
        if (auto* alerts = KivEditorAlerts::find (*this))
            alerts->show ({ KivAlertNotice::Kind::problem, KivFileNameText::folderRefusedTitle,
                            KivFileNameText::folderRefused (folder.getFullPathName()) });
    }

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
        if (isOpen)
            followOverlaysInFront();
    }

    // What the dialog shows now: the name typed in its folder, or the files picked in its list.
    juce::Array<juce::File> shownChoice() const
    {
        juce::Array<juce::File> files;

        for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
            files.add (browser.getSelectedFile (i));

        return files;
    }

    void actionChosen()
    {
        // A click posted before the dialog closed (Return, then Escape at once) arrives after it:
        // the box has left the editor and waits to be deleted, and answers nothing more.
        if (! isOpen)
            return;

        // A folder so named, picked in the list: never the folder above it, which JUCE answered.
        // Asked of the name field itself: JUCE counts a choice it cannot see as none, so the
        // choice shown would be empty, as if cancelled.
        if (const auto picked = browser.getSelectedFile (0); KivStrayFolderSelection::isStrayFolder (picked))
        {
            refuseFolder (picked);
            return;
        }

        // Decided now, while the dialog is in front and enabled.
        const auto chosen = shownChoice();
        const auto written = KivFileChoosers::withExtension (chosen[0], requiredExtension);

        if (! (asksBeforeReplacing && browser.isSaveMode() && written.exists()))
        {
            close (chosen);
            return;
        }

        ask (std::make_unique<KivOverwriteQuestion> (written, *getParentComponent()),
             [this, chosen] (bool overwrite)
             {
                 if (overwrite)
                     close (chosen);
             });
    }

    void askForNewFolder()
    {
        const auto parent = browser.getRoot();

        // As for the action: a click that arrives once the dialog has closed asks nothing.
        if (! isOpen || ! parent.isDirectory())
            return;

        auto newFolder = std::make_unique<KivNewFolderQuestion> (*getParentComponent());
        auto& asked = *newFolder;
        ask (std::move (newFolder), [this, parent, &asked] (bool create)
        {
            if (const auto name = asked.getFolderName(); create && name.isNotEmpty())
                createFolder (parent.getChildFile (name));
        });
        asked.name.grabKeyboardFocus();
    }

    void createFolder (const juce::File& folder)
    {
        if (! folder.createDirectory())
            if (auto* alerts = KivEditorAlerts::find (*this))
                alerts->show ({ KivAlertNotice::Kind::problem, KivNewFolderQuestion::title, KivNewFolderQuestion::couldNotCreate });

        browser.refresh();
    }

    // The dialog's own controls hold still while the question waits. `then` hears the answer
    // while the question is still there; the dialog takes input again after it.
    void ask (std::unique_ptr<KivDialogQuestion> toAsk, std::function<void (bool)> then)
    {
        question = std::move (toAsk);
        question->ask ([safeThis = SafePointer<Box> (this), then] (bool yes)
        {
            if (safeThis == nullptr)
                return;

            then (yes);

            if (safeThis != nullptr && safeThis->isOpen)
                safeThis->questionAnswered();
        });

        if (auto* controls = getContentComponent())
            controls->setEnabled (false);
    }

    void questionAnswered()
    {
        question.reset();

        if (auto* controls = getContentComponent())
            controls->setEnabled (true);

        // Another name is typed at once: the name field takes the keys, its text selected.
        if (auto* field = nameFieldOf (browser); field != nullptr && field->isShowing())
            field->grabKeyboardFocus();
    }

    // Once: the dialog and its layer leave the holder, and the owner hears the answer.
    void close (const juce::Array<juce::File>& files)
    {
        if (! isOpen)
            return;

        isOpen = false;
        forget();
        question.reset();

        if (holder != nullptr)
            holder->removeChildComponent (this);

        if (auto closed = onClosed)
            closed (files);
    }

    void forget()
    {
        auto& open = openDialogs();
        open.erase (std::remove (open.begin(), open.end(), this), open.end());
    }

    juce::Component::SafePointer<juce::Component> holder;
    juce::Component::SafePointer<juce::Component> focusBeforeCovered;
    juce::FileBrowserComponent& browser;
    // JUCE's buttons inside the box's content, which lives as long as the box.
    juce::Button* action = nullptr;
    juce::Button* cancel = nullptr;
    juce::Button* newFolder = nullptr;
    // Folder choosers only; follows the browser's list, which outlives the box.
    std::unique_ptr<KivStrayFolderSelection> strayFolders;
    const juce::String requiredExtension;
    const bool asksBeforeReplacing;
    bool isOpen = false;
    Closed onClosed;
};

KivInEditorFileDialog::KivInEditorFileDialog (const KivFileChooserRequest& request, juce::Component& holder)
    : filter (selects (request, juce::FileBrowserComponent::canSelectFiles) ? (request.patterns.isEmpty() ? juce::String ("*") : request.patterns) : juce::String(),
              selects (request, juce::FileBrowserComponent::canSelectDirectories) ? "*" : juce::String(), {}),
      browser (request.flags, request.startFolder, &filter, nullptr),
      blocker (std::make_unique<Blocker> (holder, [this] { box->bringInFront(); })),
      box (std::make_unique<Box> (request, browser, holder))
{
}

KivInEditorFileDialog::~KivInEditorFileDialog()
{
    // The box first: hiding it must not reach an owner that is going.
    box.reset();
    blocker.reset();

    // JUCE's browser gives its folder-reading thread (of low priority) 10 s to leave and then
    // kills it, which ends the host's process; on a starved machine that thread may not run for
    // longer. It looks at the question between slices of at most a hundred entries, so it is
    // asked here and waited for with no limit, and the browser finds it ended.
    if (auto* display = browser.getDisplayComponent())
        display->directoryContentsList.getTimeSliceThread().stopThread (-1);
}

void KivInEditorFileDialog::launch (Finished finished)
{
    box->centreWithDefaultSize (nullptr);
    blocker->show();

    // One message after the dialog closed: the owner deletes this when it hears the answer, which
    // must not happen inside the click or key that gave it.
    box->open ([this, safeBox = juce::Component::SafePointer<Box> (box.get()), finished] (const juce::Array<juce::File>& files)
    {
        if (auto* holder = blocker->getParentComponent())
            holder->removeChildComponent (blocker.get());

        juce::MessageManager::callAsync ([safeBox, finished, files]
        {
            if (safeBox != nullptr && finished)
                finished (files);
        });
    });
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

bool KivInEditorFileDialog::isOpenIn (const juce::Component& holder)
{
    for (auto* dialog : openDialogs())
        if (static_cast<Box*> (dialog)->isOpenIn (holder))
            return true;

    return false;
}

bool KivInEditorFileDialog::isBlocked (const juce::Component& component)
{
    for (auto* dialog : openDialogs())
    {
        auto* holder = dialog->getParentComponent();

        if (holder == nullptr || ! holder->isParentOf (&component))
            continue;

        // The layer lies right beneath its dialog, so in front of whatever lies beneath it.
        const auto branch = indexOfBranch (*holder, component);

        if (branch >= 0 && branch < holder->getIndexOfChildComponent (dialog) && ! isNeverBlocked (&component))
            for (auto i = branch + 1; i < holder->getIndexOfChildComponent (dialog); ++i)
                if (dynamic_cast<Blocker*> (holder->getChildComponent (i)) != nullptr)
                    return true;
    }

    return false;
}

juce::FileChooserDialogBox* KivInEditorFileDialog::findOpen()
{
    const auto& open = openDialogs();
    return open.empty() ? nullptr : open.back();
}
