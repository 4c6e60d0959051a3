/*
 * Shows and edits the selected pad in the panel under the grid. padSelected is the entry point: it
 * clamps the pad, points the four pages and the volume, pan, pitch, solo and one-shot attachments
 * at that pad's parameters, and refreshes the name. The radio-grouped tab buttons decide which
 * page is visible. Notes reach handleNoteOn on the playing thread as an atomic note plus flag. The
 * 40 ms timer consumes that flag for MIDI SELECT and repaints when the current pad's latency
 * changes.
 */
#include "editor/pads/KivBottomComponent.h"

#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivNeighbourSampleFile.h"
#include "editor/shell/ParamAttachments.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivPadDisplayName.h"

#include <cmath>

const juce::String KivBottomComponent::randomIcon {
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
    R"svg(<path fill="none" stroke="#000000" stroke-width="2" d="M3 7h4c4 0 6 10 10 10h2"/>)svg"
    R"svg(<path fill="none" stroke="#000000" stroke-width="2" d="M3 17h4c4 0 6-10 10-10h2"/>)svg"
    R"svg(<path fill="#000000" d="M18 3.5l4 3.5l-4 3.5z"/><path fill="#000000" d="M18 13.5l4 3.5l-4 3.5z"/></svg>)svg" };

KivBottomComponent::KivBottomComponent (Params& p, IKivSampler& s, IKivProcessor& proc)
    : params (p), processor (proc),
      mainPage (p, s, proc), loFiPage (p), saturationPage (p), compressorPage (p),
      randomSample (randomIcon, juce::Colour (0xff858585), juce::Colour (0xffbbbbbb), true),
      sampler (s)
{
    // All four pages are added and visible at first; the MAIN tab's notification at the end of the
    // constructor hides the other three.
    for (auto* page : std::initializer_list<juce::Component*> { &mainPage, &loFiPage, &saturationPage, &compressorPage })
        addAndMakeVisible (page);

    // Once per press: a momentary button notifies at the press (reads on) and at the release.
    edit.onClick = [this] {
        if (edit.getToggleState() && padSelectedCallback != nullptr)
            padSelectedCallback->togglePadEditor (currentPad);
    };
    addAndMakeVisible (edit);

    // Radio group 1 makes the four tabs exclusive: turning one on turns the previous one off, and
    // both changes reach buttonClicked.
    for (auto* b : { &mainButton, &loFiButton, &saturationButton, &compressorButton })
    {
        b->setRadioGroupId (1);
        b->addListener (this);
        addAndMakeVisible (b);
    }

    addAndMakeVisible (volume);
    pitch.bipolar = true;
    pitch.onValueChange = [this] {
        if (repaintCallback != nullptr)
            repaintCallback->repaintViews();
    };
    addAndMakeVisible (pitch);
    pan.arcColour = juce::Colour (0xffbb3e03);
    pan.bipolar = true;
    addAndMakeVisible (pan);

    solo.onColour = juce::Colour (0xff077173);
    // The listener watches the solo button's mouse without taking its clicks, so the attachment
    // still toggles solo as usual.
    solo.addMouseListener (&exclusiveSolo, false);
    addAndMakeVisible (solo);
    addAndMakeVisible (oneShot);

    // Each arrow acts once per press, on the notification whose state reads on.
    left.onClick = [this] { if (left.getToggleState()) step (-1); };
    right.onClick = [this] { if (right.getToggleState()) step (1); };
    addAndMakeVisible (left);
    addAndMakeVisible (right);
    addAndMakeVisible (midiSelect);

    padName.setFont (makeFont (20.0f, 0, KivEmbeddedFaces::blackName));
    padName.setEditable (true, true, false);
    // An editable label asks for focus, and a click anywhere on the panel would hand it the
    // focus that the content keeps for its keys; its editor takes the focus itself while editing.
    padName.setWantsKeyboardFocus (false);
    padName.onTextChange = [this] { renamed(); };
    addAndMakeVisible (padName);

    randomSample.setHoverColour (juce::Colour (0xffdddddd));
    // Like the arrows, the random button acts only on the notification whose state reads on.
    randomSample.onClick = [this] { if (randomSample.getToggleState()) randomNeighbourSamples(); };
    addAndMakeVisible (randomSample);

    // Any sampler action message refreshes the name, and the keyboard state reports played notes
    // for MIDI SELECT.
    sampler.addActionListener (this);
    sampler.getKeyboardState().addListener (this);
    setOpaque (true);
    // Sending the notification runs buttonClicked now, so MAIN is the only visible page from the
    // start.
    mainButton.setToggleState (true, juce::sendNotification);
    startTimer (40);
}

KivBottomComponent::~KivBottomComponent()
{
    // The timer goes first, so no tick runs while listeners and attachments are being taken down.
    stopTimer();
    sampler.getKeyboardState().removeListener (this);
    sampler.removeActionListener (this);
    solo.removeMouseListener (&exclusiveSolo);
    pitch.onValueChange = nullptr;

    oneShotAttachment.reset();
    soloAttachment.reset();
    pitchAttachment.reset();
    panAttachment.reset();
    volumeAttachment.reset();
}

void KivBottomComponent::resized()
{
    const auto W = getWidth(), H = getHeight();

    // Every page gets the same bounds, starting at x 348 and as wide as the whole panel; only
    // visibility tells them apart.
    for (auto* page : std::initializer_list<juce::Component*> { &mainPage, &loFiPage, &saturationPage, &compressorPage })
        page->setBounds (348, 0, W, H);

    randomSample.setBounds (122, 4, 20, 26);
    edit.setBounds (182, 4, 80, 26);
    left.setBounds (284, 4, 20, 26);
    right.setBounds (306, 4, 20, 26);
    mainButton.setBounds (352, 4, 120, 26);
    loFiButton.setBounds (474, 4, 120, 26);
    saturationButton.setBounds (596, 4, 120, 26);
    compressorButton.setBounds (718, 4, 120, 26);
    padName.setBounds (12, 34, 728, 28);
    solo.setBounds (15, 82, 96, 26);
    midiSelect.setBounds (15, 110, 96, 26);
    oneShot.setBounds (15, 138, 96, 26);
    volume.setBounds (115, 74, 76, 94);
    pan.setBounds (191, 74, 76, 94);
    pitch.setBounds (267, 74, 76, 94);
}

void KivBottomComponent::paint (juce::Graphics& g)
{
    const auto W = getWidth();

    fillPanelBackground (g, getLocalBounds());
    g.setColour (juce::Colour (0x33131212));
    g.fillRect (0, 0, W, 70);

    if (W > 0)
    {
        g.setColour (juce::Colour (0xb2565656));
        g.fillRect (0, 70, W, 1);
    }

    auto font = makeFont (22.0f, 0, KivEmbeddedFaces::blackName);
    font.setHorizontalScale (1.5f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (font);
    // The number shown is one-based and padded to two digits: pad index 4 reads "PAD 05", index 63
    // reads "PAD 64".
    g.drawText ("PAD " + juce::String (currentPad + 1).paddedLeft ('0', 2), juce::Rectangle<int> (16, 4, 364, 26),
                juce::Justification::centredLeft, true);

    // ms is computed for the text, but the read-out shows only while some used mapping has a
    // negative delay.
    if (const auto ms = getLatencyMs(); mostNegativeDelay() < 0.0f)
    {
        g.setFont (makeFont (12.0f, 0, KivConstants::Editor::typefaceName));
        g.drawText ("LATENCY: " + juce::String (ms) + " ms", juce::Rectangle<int> (858, 4, 150, 26),
                    juce::Justification::centredRight, true);
    }

    // This translucent band is drawn last, over the header text as well as the background.
    g.setColour (juce::Colour (0x1a565656));
    g.fillRect (0, 2, W, 30);
}

void KivBottomComponent::padSelected (int pad)
{
    // Out-of-range indices are clamped, so -3 selects pad 0 and 70 selects pad 63.
    currentPad = juce::jlimit (0, 63, pad);
    refreshPadName();

    mainPage.currentPad = currentPad;
    mainPage.attach();
    loFiPage.attach (currentPad);
    saturationPage.attach (currentPad);
    compressorPage.attach (currentPad);
    sampler.getViewState().selectedPad = currentPad;

    ParamAttachments attachments (params);
    auto padId = [this] (const juce::String& stem) { return makePadParameterId (stem, currentPad); };

    // Each old attachment is destroyed before the new one binds the same control, so only one
    // attachment drives a control at a time.
    volumeAttachment.reset();
    volumeAttachment = attachments.createSliderAttachment (padId (KivConstants::PadStem::volume), volume);
    panAttachment.reset();
    panAttachment = attachments.createSliderAttachment (padId (KivConstants::PadStem::pan), pan);
    pitchAttachment.reset();
    pitchAttachment = attachments.createSliderAttachment (padId (KivConstants::PadStem::pitch), pitch);
    oneShotAttachment.reset();
    oneShotAttachment = attachments.createButtonAttachment (padId (KivConstants::PadStem::oneShot), oneShot);
    soloAttachment.reset();
    soloAttachment = attachments.createButtonAttachment (padId (KivConstants::PadStem::padSolo), solo);

    // No squared delay can equal -1, so the next timer tick always repaints the read-out for the
    // new pad.
    shownLatency = -1.0f;
    repaint();
}

juce::String KivBottomComponent::cleanName (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Codes below 0x20 and 0x7f become spaces, one for one: "Kick\nHard" is stored as "Kick
        // Hard". Every other character is kept.
        result += (c < 0x20 || c == 0x7f) ? (juce::juce_wchar) ' ' : c;
    }

    return result;
}

void KivBottomComponent::refreshPadName()
{
    juce::String name;
    {
        // The name and the mapping are read under the sampler's lock, and the label is set only
        // after the lock is released.
        const juce::ScopedLock lock (sampler.getLock());
        auto& pad = sampler.getPad (currentPad);
        name = pad.name;

        if (name.isEmpty())
            name = getPadDisplayName (sampler.getMapping (currentPad, 0));
    }

    padName.setText (name.isEmpty() ? juce::String ("-") : name, juce::dontSendNotification);
}

void KivBottomComponent::renamed()
{
    // The cleaned name is written back and re-read, so a typed line break shows as a space at
    // once. Listeners are told through a queued message and also through a direct call on the
    // sampler.
    const auto name = cleanName (padName.getText());
    sampler.getPad (currentPad).name = name;
    refreshPadName();
    sampler.sendActionMessage (KivConstants::Message::padNameChanged);
    sampler.actionListenerCallback (KivConstants::Message::padNameChanged);

    if (padSelectedCallback != nullptr)
        padSelectedCallback->renameSelectedPads (name);
}

void KivBottomComponent::actionListenerCallback (const juce::String&)
{
    refreshPadName();
}

void KivBottomComponent::buttonClicked (juce::Button* button)
{
    // Only the tab that turned on shows its page; the off notification of the tab that was left
    // changes nothing.
    if (! button->getToggleState())
        return;

    mainPage.setVisible (button == &mainButton);
    loFiPage.setVisible (button == &loFiButton);
    saturationPage.setVisible (button == &saturationButton);
    compressorPage.setVisible (button == &compressorButton);
}

void KivBottomComponent::step (int delta)
{
    // The index wraps in both directions: pad 0 stepping -1 gives (0 - 1 + 64) % 64 = 63, and pad
    // 63 stepping +1 gives 0.
    if (padSelectedCallback != nullptr)
        padSelectedCallback->padSelected ((currentPad + delta + 64) % 64);
}

// The click is complete (released over the button) and the button has already followed it
// through its attachment; only then does CTRL make the solo exclusive. State changes made by a
// host or by rebinding never un-solo other pads.
void KivBottomComponent::ExclusiveSolo::mouseUp (const juce::MouseEvent& e)
{
    // The release must land inside the solo button, in its own coordinates, so dragging off the
    // button cancels the exclusive solo.
    if (! e.mods.isCtrlDown() || ! panel.solo.getLocalBounds().contains (e.getEventRelativeTo (&panel.solo).getPosition()))
        return;

    // Only pads that are soloed now are written, each one setting its solo parameter to 0. The
    // current pad keeps whatever state the click gave it.
    for (int pad = 0; pad < 64; ++pad)
        if (pad != panel.currentPad && panel.sampler.getPad (pad).padsolo.load())
            panel.params.setPadParameter (KivConstants::PadStem::padSolo, pad, 0.0f);
}

// Mappings 0..3 each get the sample file a random number of places after its own in its folder;
// one undo step reverts all four.
// Each pick starts from the file the mapping was last asked for, not from its live path: the live
// path changes only when the mapping's loading job starts, so right after a load or an undo it may
// still name the previous file, and the pick would come from that file's folder.
void KivBottomComponent::randomNeighbourSamples()
{
    // One transaction is opened before any of the four paths changes.
    params.undoManager.beginNewTransaction();
    // The seed changes once per second.
    KivBoundedRandom::seed (juce::Time::currentTimeMillis() / 1000);

    juce::StringArray oldPaths, newPaths;

    for (int m = 0; m < 4; ++m)
        oldPaths.add (params.getRequestedSamplePath (currentPad, m));

    for (int m = 0; m < 4; ++m)
        newPaths.add (KivNeighbourSampleFile::findOrKeep (oldPaths[m], KivBoundedRandom::nextPositiveOffset()));

    // A mapping whose pick comes back unchanged is not written.
    for (int m = 0; m < 4; ++m)
        if (newPaths[m] != oldPaths[m])
            params.setSamplePath (currentPad, m, newPaths[m], false, true, true, true);
}

void KivBottomComponent::handleNoteOn (KivMidiKeyboardState&, int, int note, float)
{
    // The note is stored before the flag is raised with release order. The acquire exchange in
    // selectPadsOfLastNote then sees this note. Several notes within one tick leave only the last.
    lastNote.store (note, std::memory_order_relaxed);
    notePending.store (true, std::memory_order_release);
}

// Every pad on the last note is selected in turn, so the highest one stays selected.
void KivBottomComponent::selectPadsOfLastNote()
{
    // The flag is cleared even when MIDI SELECT is off, so a note played while it was off never
    // selects a pad later.
    if (! notePending.exchange (false, std::memory_order_acquire))
        return;

    if (padSelectedCallback == nullptr || ! midiSelect.getToggleState())
        return;

    const auto note = lastNote.load (std::memory_order_relaxed);

    // Every pad whose key matches is selected, in index order.
    for (int i = 0; i < 64; ++i)
        if (sampler.getPad (i).midikey.load() == note)
            padSelectedCallback->padSelected (i);
}

// The delay fields are written atomically by the model; like the audio thread, the read-out
// reads them without the sampler's lock.
float KivBottomComponent::mostNegativeDelay() const
{
    auto& pad = sampler.getPad (currentPad);
    // The mapping count is clamped to 0..8 before the array is indexed. With no mappings the
    // result is 0, and the read-out stays hidden.
    const auto used = juce::jlimit (0, 8, pad.numMappings.load());
    auto d = 0.0f;

    for (int m = 0; m < used; ++m)
        d = juce::jmin (d, pad.mappings[m].delay.load());

    return d;
}

int KivBottomComponent::getLatencyMs() const
{
    const auto d = mostNegativeDelay();
    // The delay is squared, scaled by 1000 and rounded half up. A delay of -0.1 gives 0.01 * 1000
    // + 0.5 = 10.5, which floors to 10 ms.
    return (int) std::floor (d * d * 1000.0f + 0.5f);
}

void KivBottomComponent::timerCallback()
{
    selectPadsOfLastNote();

    const auto d = mostNegativeDelay();

    // The squared delay is cached and compared, so the panel repaints only when the shown value
    // would change.
    if (d * d != shownLatency)
    {
        shownLatency = d * d;
        repaint();
    }
}
