#include "editor/shell/KivEditorAlerts.h"

#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivFocusReturn.h"
#include "editor/shell/KivFrontBoxKeys.h"
#include "editor/shell/platform/KivInEditorFileDialog.h"

#include <algorithm>

namespace
{
    // Every open editor's alerts; the message thread only, so no lock.
    std::vector<KivEditorAlerts*>& liveAlerts()
    {
        static std::vector<KivEditorAlerts*> live;
        return live;
    }

    // Kept behind the shown box: each title at most once, so a burst of one kind of problem
    // never piles up boxes to click away.
    constexpr size_t maxWaiting = 8;
}

KivEditorAlerts::KivEditorAlerts (juce::Component& contentToUse)
    : content (contentToUse)
{
    box.onOk = [this] { dismiss(); };
    box.setAlwaysOnTop (true);
    // A file dialog open in the editor blocks the editor beneath it, never the alert: its "OK"
    // works whenever the box can be seen.
    KivInEditorFileDialog::neverBlock (box);
    liveAlerts().push_back (this);
    content.addComponentListener (this);
}

KivEditorAlerts::~KivEditorAlerts()
{
    auto& live = liveAlerts();
    live.erase (std::remove (live.begin(), live.end(), this), live.end());
    content.removeComponentListener (this);
    content.removeChildComponent (&box);
}

void KivEditorAlerts::show (const KivAlertNotice& notice)
{
    if (! isShowingAlert() || box.getNotice().title == notice.title)
    {
        showNow (notice);
        return;
    }

    if (setAside.has_value() && setAside->title == notice.title)
    {
        *setAside = notice;
        return;
    }

    // Waiting behind a box that something opened after it covers, the notice would be seen only
    // once that is gone: a folder refused by the chooser opened from the missing-samples panel
    // would show after the chooser. It comes in front now, the covered notice set aside.
    if (auto* cover = coverOfBox(); cover != nullptr && ! setAside.has_value())
    {
        setAside = box.getNotice();
        setAsideCover = cover;
        focusBeforeSetAside = KivEditorKeyboard::isHeld (content) ? juce::Component::getCurrentlyFocusedComponent() : nullptr;
        showNow (notice);
        return;
    }

    const auto sameTitle = std::find_if (waiting.begin(), waiting.end(),
                                         [&notice] (const KivAlertNotice& w) { return w.title == notice.title; });

    if (sameTitle != waiting.end())
    {
        *sameTitle = notice;
        return;
    }

    if (waiting.size() >= maxWaiting)
        waiting.pop_front();

    waiting.push_back (notice);
}

void KivEditorAlerts::showWaiting (const std::vector<KivAlertNotice>& notices, bool editorFirstShown)
{
    for (const auto& notice : notices)
        if (! (editorFirstShown && notice.kind == KivAlertNotice::Kind::missingSamples))
            show (notice);
}

void KivEditorAlerts::layout()
{
    if (isShowingAlert())
        box.setNotice (box.getNotice(), content.getLocalBounds());
}

bool KivEditorAlerts::isShowingAlert() const
{
    return box.getParentComponent() == &content;
}

void KivEditorAlerts::showNow (const KivAlertNotice& notice)
{
    // A problem told while the keys go elsewhere (the user works in the host when a restored state
    // is refused or a sample fails on a worker) leaves them there: a grab would give the plug-in's
    // window the window system's focus, and the host's Space bar would answer the box. A click on
    // the box gives it the keys then.
    // A problem told by a choice clicked in a menu comes while the menu's window, gone now, had
    // the keyboard last: the box takes it back, or no key would reach it. Only from a menu of this
    // editor's: another instance's editor open in the process (of this module, or of another one
    // with a JUCE of its own), or its menu, keeps the keys, or the Space typed there would answer
    // this box.
    const auto lentToAMenu = KivEditorKeyboard::isLentToAWindowOfItsOwn (content);
    const auto editorHasKeyboard = KivEditorKeyboard::isHeld (content) || lentToAMenu;

    if (! isShowingAlert())
    {
        auto* peer = content.getPeer();
        focusBefore = ! editorHasKeyboard ? nullptr
                      : lentToAMenu       ? peer->getLastFocusedSubcomponent()
                                          : juce::Component::getCurrentlyFocusedComponent();
    }

    // A child of the content only while it shows, so the panels keep their order among themselves.
    box.setNotice (notice, content.getLocalBounds());
    content.addAndMakeVisible (box);
    box.toFront (false);

    // Keys typed now answer the box, not the panel or the file dialog that had the focus.
    if (editorHasKeyboard && box.isShowing())
        KivEditorKeyboard::takeFor (box);
}

void KivEditorAlerts::dismiss()
{
    // The next notice takes the box as it stands, in front and with the focus.
    if (! waiting.empty())
    {
        const auto next = waiting.front();
        waiting.pop_front();
        showNow (next);
        return;
    }

    if (setAside.has_value())
    {
        bringBackSetAside();
        return;
    }

    const auto hadFocus = box.hasKeyboardFocus (true);
    content.removeChildComponent (&box);

    if (hadFocus)
        giveBackFocus();

    focusBefore = nullptr;
}

void KivEditorAlerts::giveBackFocus()
{
    giveFocusBackTo (focusBefore.getComponent());
}

void KivEditorAlerts::giveFocusBackTo (juce::Component* before)
{
    if (before != nullptr && before != &box && ! box.isParentOf (before) && before->isShowing()
        && ! KivInEditorFileDialog::isBlocked (*before))
        KivFocusReturn::giveBack (*before);
}

juce::Component* KivEditorAlerts::coverOfBox() const
{
    const auto& children = content.getChildren();

    for (auto i = content.getIndexOfChildComponent (&box) + 1; i > 0 && i < children.size(); ++i)
        if (auto* child = children[i]; child->isVisible() && child->getBounds().intersects (box.getBounds()))
            return child;

    return nullptr;
}

void KivEditorAlerts::bringBackSetAside()
{
    const auto notice = *setAside;
    auto* cover = setAsideCover.getComponent();
    auto* before = focusBeforeSetAside.getComponent();
    setAside.reset();
    setAsideCover = nullptr;
    focusBeforeSetAside = nullptr;

    if (cover == nullptr || cover->getParentComponent() != &content || ! cover->isVisible())
    {
        showNow (notice);
        return;
    }

    // Back where it was: what covered it is in front again, and a file dialog among it takes
    // its input and focus back as the box leaves its front (it follows the content's order).
    box.setNotice (notice, content.getLocalBounds());
    sendingBehind = true;
    box.toBehind (cover);
    sendingBehind = false;

    // Anything else that covered it gets the keys back here: a box behind never keeps them. The
    // newer notice came while the keys went elsewhere, and a click on it gave it them: nothing had
    // them before it, and they go to the box in front.
    if (box.hasKeyboardFocus (true))
        giveFocusBackTo (before);

    if (box.hasKeyboardFocus (true))
        giveKeysToTheBoxInFront();
}

void KivEditorAlerts::giveKeysToTheBoxInFront()
{
    if (auto* front = KivFrontBoxKeys::boxInFront (content); front != nullptr && front != &box)
        front->grabKeyboardFocus();
    else
        content.grabKeyboardFocus();
}

void KivEditorAlerts::componentChildrenChanged (juce::Component&)
{
    auto* front = KivFrontBoxKeys::boxInFront (content);
    const auto cameInFront = front == &box && lastInFront.getComponent() != &box;
    lastInFront = front;

    if (! isShowingAlert() || sendingBehind)
        return;

    // In front again once what covered it went (a file dialog cancelled hands the focus to the
    // content as it goes): the keys typed next answer the box, as they did before it was covered.
    // Only while the editor has the keyboard: a dialog closed while the host has it leaves it there.
    if (cameInFront)
    {
        if (! box.hasKeyboardFocus (true) && KivEditorKeyboard::isHeld (content))
            KivEditorKeyboard::takeFor (box);

        return;
    }

    if (front != &box && box.hasKeyboardFocus (true))
        giveKeysToTheBoxInFront();
}

std::vector<KivAlertNotice> KivEditorAlerts::takeUnread()
{
    std::vector<KivAlertNotice> unread;

    if (isShowingAlert())
        unread.push_back (box.getNotice());

    if (setAside.has_value())
        unread.push_back (*setAside);

    unread.insert (unread.end(), waiting.begin(), waiting.end());
    waiting.clear();
    setAside.reset();
    setAsideCover = nullptr;
    focusBeforeSetAside = nullptr;
    content.removeChildComponent (&box);
    focusBefore = nullptr;
    return unread;
}

KivEditorAlerts* KivEditorAlerts::find (const juce::Component& component)
{
    for (auto* alerts : liveAlerts())
        if (&alerts->content == &component || alerts->content.isParentOf (&component))
            return alerts;

    return nullptr;
}
