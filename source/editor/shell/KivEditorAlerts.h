#pragma once

#include "editor/shell/KivAlertBox.h"

#include <deque>
#include <optional>
#include <vector>

/*  The alerts of one open editor: at most one box at a time, inside the editor's content (never a
    window of its own, which a host's window can hide or which opens at the screen's centre), on
    top of every panel. It does not block the editor: the rest stays usable while the box waits
    for "OK" (arrowing through files with PREVIEW on goes on, the missing-samples panel's X works).

    The box takes the keyboard focus when it comes up while the editor has the keyboard (or lent it
    to a menu of its own, whose choice told the problem), so Return, Escape or Space closes it (and
    never confirms a file dialog beneath it), but never from another instance's editor or its
    menus, which the user types in; once the last box goes, the focus goes back where it was when
    the first came up, if that can still take it (the name field of a file dialog, with its name,
    caret and selection as they were: KivFocusReturn).
    While the keys go elsewhere (to the host) they stay there until the user clicks the box.

    A new notice while a box is up replaces the shown one when it has the same title (the same
    kind of problem: the newest file named is the one that matters) and otherwise waits behind it,
    one notice per title; "OK" shows the next. But while something opened after the box lies over
    it (a file dialog opened from the missing-samples panel, with its layer), a notice of another
    kind would wait unseen behind a box the user cannot reach: it comes in front at once, with the
    keys, as any alert over a dialog does, and the covered notice is set aside. Once the last
    notice in front is answered, the set-aside one goes back behind what covered it, and the keys
    to what had them (to the box in front when nothing had them), or comes in front when that is
    gone. Only the box in front holds the keys: one that comes in front again because what covered
    it went (a file dialog cancelled) takes them back while the editor has the keyboard, and one
    that goes behind gives them away. Each editor shows its own instance's
    alerts and those of the actions started in it (find()): never the alerts of another instance.

    Message thread only. */
class KivEditorAlerts : private juce::ComponentListener
{
public:
    /** content: the editor's content, which holds the box and outlives this object. */
    explicit KivEditorAlerts (juce::Component& content);
    ~KivEditorAlerts() override;

    void show (const KivAlertNotice& notice);

    /** Shows what waited in the processor. An editor shown for the first time leaves out the
        missing-samples notices: its missing-samples panel lists the files instead. */
    void showWaiting (const std::vector<KivAlertNotice>& notices, bool editorFirstShown);

    /** Puts the box back in the middle of the content after the content changed size. */
    void layout();

    /** "OK": hides the shown box and shows the next waiting notice, if any. */
    void dismiss();

    /** What the user has not read yet, the shown notice first and then those behind it; the box
        goes and nothing waits any more. For an editor that goes before "OK" was clicked. */
    std::vector<KivAlertNotice> takeUnread();

    bool isShowingAlert() const;
    /** The notices not shown now: those waiting and the one set aside behind a cover. */
    size_t getNumWaiting() const noexcept { return waiting.size() + (setAside.has_value() ? 1u : 0u); }

    /** The alerts of the editor that holds `component`, or null. */
    static KivEditorAlerts* find (const juce::Component& component);

    KivAlertBox box;

private:
    void showNow (const KivAlertNotice& notice);
    void giveBackFocus();
    void giveFocusBackTo (juce::Component* before);

    /** The first of the content's children in front of the shown box that lies over it, or null. */
    juce::Component* coverOfBox() const;

    /** Shows the set-aside notice behind what covered it, or in front when that is gone. */
    void bringBackSetAside();

    /** Gives the keys the box holds to the box in front of it (KivFrontBoxKeys), or to the
        content when none is. */
    void giveKeysToTheBoxInFront();

    // The content's children changed: a box added, brought in front, sent behind or gone.
    void componentChildrenChanged (juce::Component&) override;

    juce::Component& content;
    // What had the keyboard focus before the first box of a run came up.
    juce::Component::SafePointer<juce::Component> focusBefore;
    std::deque<KivAlertNotice> waiting;

    // The notice whose box was covered when another kind came, what covered it (the content's
    // child right in front of it then) and what had the keys before the newer one took them.
    std::optional<KivAlertNotice> setAside;
    juce::Component::SafePointer<juce::Component> setAsideCover, focusBeforeSetAside;

    // The box in front when the content's children last changed; set while bringBackSetAside
    // moves the box behind and gives its keys away itself.
    juce::Component::SafePointer<juce::Component> lastInFront;
    bool sendingBehind = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivEditorAlerts)
};
