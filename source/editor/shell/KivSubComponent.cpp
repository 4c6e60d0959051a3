#include "editor/shell/KivSubComponent.h"

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/shell/KivEditorScale.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivFrontBoxKeys.h"
#include "editor/shell/ParamAttachments.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "editor/shell/platform/KivInEditorFileDialog.h"
#include "model/KivConstants.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "model/ViewState.h"
#include "processor/KivCore.h"
#include "processor/KivPropertiesBase.h"

namespace
{
    const juce::String versionText = juce::String ("V ") + KIV_VERSION_STRING;
}

KivSubComponent::KivSubComponent (KivCore& p, juce::AudioProcessorEditor& e)
    : processor (p), editor (e)
{
    setWantsKeyboardFocus (true);
    // The file dialogs and the "Make chromatic" dialog of every panel open here, scaled with the
    // panels, wherever a host's wrapper puts the editor.
    KivFileChoosers::markAsDialogHolder (*this);

    const KivProblemReport report = [this] (const juce::String& title, const juce::String& text)
    {
        processor.reportProblem (title, text);
    };

    optionsMenu = std::make_unique<KivPopupMenu> (processor, processor, processor.getParams(), processor.getProperties(),
                                                  processor.getSampler(), report);
    optionsMenu->setDialogParent (*this);
    toolbar = std::make_unique<ToolbarComponent> (processor, *optionsMenu, lookAndFeel.get(), processor.getProperties(), report);

    // The arrows step through the preset-step parameters, never through the bar's listener.
    auto& presetBar = *toolbar->presetBar;
    presetBar.leftArrow.removeListener (&presetBar);
    presetBar.rightArrow.removeListener (&presetBar);
    ParamAttachments attachments { processor.getParams() };
    presetBar.leftAttachment = attachments.createButtonAttachment (KivConstants::GlobalStem::presetDown, presetBar.leftArrow);
    presetBar.rightAttachment = attachments.createButtonAttachment (KivConstants::GlobalStem::presetUp, presetBar.rightArrow);
    toolbar->setPresetBrowser (std::make_unique<KivPresetBrowserComponent> (*toolbar, processor, processor.getProperties(),
                                                                            processor.getPresetFolder()));

    versionLabel = std::make_unique<juce::Label> ("Version Info", versionText);
    versionLabel->setJustificationType (juce::Justification::centredLeft);
    versionLabel->setColour (juce::Label::textColourId, juce::Colour (0xe6646464));
    addAndMakeVisible (*versionLabel);

    padSelection = std::make_unique<KivPadMultiSelectionNotifier> (processor.getParams());
    bottomPanel = std::make_unique<KivBottomComponent> (processor.getParams(), processor.getSampler(), processor);
    padList = std::make_unique<KivPadListViewComponent> (processor.getSampler(), processor.getParams(), *padSelection);
    automationPanel = std::make_unique<KivAutomationViewComponent> (processor.getParams());
    automationPanel->setName ("CTRL");

    sampleBrowser = std::make_unique<KivSampleBrowserComponent> (
        processor, processor.getSampler(), juce::Array<juce::Component*> { padList.get(), automationPanel.get() });
    sampleBrowser->setTab (processor.getSampler().getViewState().browserTab);

    padGrid = std::make_unique<KivDrumPadsComponent> (processor.getSampler(), processor.getParams(), processor, processor,
                                                      *sampleBrowser, *padSelection);
    padGrid->bottomPanel = bottomPanel.get();
    bottomPanel->padSelectedCallback = padGrid.get();
    bottomPanel->repaintCallback = padGrid->padEditor.get();
    padList->setPadGrid (padGrid.get());
    restoreViewState();

    addAndMakeVisible (*sampleBrowser);
    addAndMakeVisible (*padGrid);
    addAndMakeVisible (*bottomPanel);
    addAndMakeVisible (*toolbar);

    topBar = std::make_unique<KivTopBarControls> (processor.getParams());
    topBar->addTo (*this);
    topBar->browserToggle.onClick = [this] { showBrowserToggled(); };
    topBar->settingsButton.onClick = [this] { showSettings(); };
    topBar->padPage.onChange = [this] { selectPadPage(); };

    missingSamplesPanel = std::make_unique<KivSampleSearchComponent> (processor.getSampler(), processor,
                                                                      processor.getParams(), *this);
    settingsPanel = std::make_unique<KivSettingsComponent> (processor, *this);
    addAndMakeVisible (topBar->settingsButton);

    processor.getParams().clearUndoHistory();
    startTimer (250);

    // An absent or empty "showbrowser" shows the column; the editor writes "0" to hide it.
    const auto shown = processor.getProperties().getProperty (KivConstants::SettingsKey::showBrowser).isEmpty();
    topBar->browserToggle.setToggleState (shown, juce::dontSendNotification);

    addMouseListener (&focusOnClick, true);

    // Nothing is taken yet: a host may build an editor only to ask its size and delete it unseen
    // (JUCE's VST2 wrapper does). What waits is taken once the user sees the editor.
    alerts = std::make_unique<KivEditorAlerts> (*this);
    processor.getSampler().addActionListener (this);
}

KivSubComponent::~KivSubComponent()
{
    processor.getSampler().removeActionListener (this);
    // What the user did not read waits for the next editor.
    processor.giveBackAlerts (alerts->takeUnread());
    alerts.reset();
    stopTimer();
    removeMouseListener (&focusOnClick);
    processor.getSampler().getViewState().browserTab = sampleBrowser->getTab();

    settingsPanel.reset();
    missingSamplesPanel.reset();
    topBar.reset();
    padList->setPadGrid (nullptr);
    bottomPanel->padSelectedCallback = nullptr;
    bottomPanel->repaintCallback = nullptr;
    padGrid.reset();
    sampleBrowser.reset();
    automationPanel.reset();
    padList.reset();
    bottomPanel.reset();
    versionLabel.reset();
    toolbar.reset();
    optionsMenu.reset();
    padSelection.reset();
}

void KivSubComponent::showSettings()
{
    settingsPanel->show();
}

void KivSubComponent::restoreViewState()
{
    auto& view = processor.getSampler().getViewState();
    padGrid->padSelected (view.selectedPad);

    if (! padGrid->padEditor->mappingDetails->pressPageButton (view.padEditorPage))
        padGrid->padEditor->showPage (view.padEditorPage);

    if (view.padEditorShown)
        padGrid->showPadEditor (view.selectedPad);
}

bool KivSubComponent::isBrowserShown() const
{
    return topBar->browserToggle.getToggleState();
}

void KivSubComponent::showBrowserToggled()
{
    auto& properties = processor.getProperties();
    const auto shown = isBrowserShown();
    properties.setValue (KivConstants::SettingsKey::showBrowser, shown ? juce::String() : juce::String ("0"));

    // The aspect ratio first: a host that checks the new size against the editor's limits must
    // see the new width's ratio.
    if (auto* constrainer = editor.getConstrainer())
        constrainer->setFixedAspectRatio ((double) KivEditorLayout::logicalWidth (shown) / KivEditorLayout::height);

    const auto size = KivEditorScale::readWindowSize (properties, shown);
    editor.setSize (size.x, size.y);
}

void KivSubComponent::selectPadPage()
{
    const auto page = topBar->padPage.getSelectedId();
    const auto visible = processor.getSampler().getNumberOfVisiblePads();

    if (page < 1)
        return;

    const auto first = (page - 1) * visible;
    const auto current = padGrid->getCurrentPad();

    if (current < first || current >= first + visible)
        padGrid->padSelected (first);
}

void KivSubComponent::resized()
{
    const KivEditorLayout layout (isBrowserShown(), getWidth(), getHeight());

    sampleBrowser->setBounds (layout.sampleBrowser);
    sampleBrowser->setVisible (layout.browserShown);
    padGrid->setBounds (layout.padGrid);
    bottomPanel->setBounds (layout.bottomPanel);
    settingsPanel->setBounds (layout.settingsPanel);
    missingSamplesPanel->setBounds (layout.missingSamplesPanel);
    toolbar->setCentred (true);
    toolbar->setXShift (layout.toolbarShift);
    toolbar->setBounds (layout.toolbar);
    versionLabel->setBounds (layout.versionLabel);
    versionLabel->setVisible (layout.browserShown);
    topBar->layout (layout);

    if (alerts != nullptr)
        alerts->layout();

    repaint();
}

void KivSubComponent::paint (juce::Graphics& g)
{
    const KivEditorLayout layout (isBrowserShown(), getWidth(), getHeight());
    const auto h = getHeight();

    g.fillAll (juce::Colour (0xff212121));

    if (layout.browserShown)
    {
        g.setColour (juce::Colour (0x1a565656));
        g.fillRect (layout.browserTabBand);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3f3f3f), 0.0f, (float) h,
                                                 juce::Colour (0xff363636), 0.0f, 0.0f, false));
        g.fillRect (layout.titleStrip);
    }

    paintTitle (g, layout);

    if (lastLatency > 0)
    {
        g.setColour (juce::Colour (0xccff5555));
        g.setFont (makeFont (14.0f, 0, KivConstants::Editor::typefaceName));
        g.drawText (latencyPrefix + juce::String (lastLatency), layout.latencyText, juce::Justification::centredLeft, true);
    }

    if (! layout.separator.isEmpty())
    {
        g.setColour (juce::Colour (0xb2565656));
        g.fillRect (layout.separator);
    }
}

// With the browser hidden the title reads upwards along the left strip, 16 pixels above the
// bottom edge.
void KivSubComponent::paintTitle (juce::Graphics& g, const KivEditorLayout& layout)
{
    auto font = makeFont (34.0f, 0, KivEmbeddedFaces::blackName);
    font.setHorizontalScale (1.5f);
    g.setColour (juce::Colour (0xffd1d1d1));
    g.setFont (font);

    if (layout.browserShown)
    {
        g.drawText (title, juce::Rectangle<int> (14, -1, getWidth(), 40), juce::Justification::centredLeft, true);
        return;
    }

    const auto h = getHeight();
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 0.0f, (float) h));
    g.drawText (title, juce::Rectangle<int> (16, h + 2, h, 40), juce::Justification::centredLeft, true);
}

void KivSubComponent::timerCallback()
{
    updatePadPages();
    showCurrentPadPage();
    // A host that shows the editor again inside its own window, or a window back from the task
    // bar, tells the content nothing: what was announced while it was hidden shows now.
    showWaitingAlertsIfShowing();

    const auto latency = processor.getLatencySamples();

    if (latency != lastLatency)
    {
        lastLatency = latency;
        repaint();
    }
}

// One item per page of pads: "1" for 64 visible pads, "1" and "2" for 32, "1" to "4" for 16.
void KivSubComponent::updatePadPages()
{
    const auto visible = processor.getSampler().getNumberOfVisiblePads();
    const auto pages = visible == 64 ? 1 : (visible == 32 ? 2 : 4);
    auto& combo = topBar->padPage;

    if (combo.getNumItems() == pages)
        return;

    combo.clear (juce::dontSendNotification);

    for (int page = 1; page <= pages; ++page)
        combo.addItem (juce::String (page), page);

    combo.setSelectedId (1, juce::sendNotification);
}

void KivSubComponent::actionListenerCallback (const juce::String& message)
{
    if (message == KivConstants::Message::alertWaiting)
        showWaitingAlertsIfShowing();

    showPadNameColour();
}

// While "PREVIEW" holds the sample the shown pad had before it (the browser's target is that pad),
// the pad's name says so in orange; once the sample is given back it has its own colour again.
// Every message of the sampler may follow such a change, a finished load first of all.
void KivSubComponent::showPadNameColour()
{
    const auto holding = sampleBrowser->preview.getRememberedSample().isNotEmpty()
                         && sampleBrowser->getTargetPad() == bottomPanel->getCurrentPad();
    auto& name = bottomPanel->padName;
    const auto colour = holding ? juce::Colour (previewPadNameColour) : bottomPanel->findColour (juce::Label::textColourId);

    if (name.findColour (juce::Label::textColourId) != colour)
        name.setColour (juce::Label::textColourId, colour);
}

// The grid moves to another page by itself (the bottom panel's arrows, MIDI select, a reopened
// editor): the combo follows quietly, since a notification would select a pad again.
void KivSubComponent::showCurrentPadPage()
{
    const auto visible = processor.getSampler().getNumberOfVisiblePads();
    const auto page = visible > 0 ? padGrid->getCurrentPad() / visible + 1 : 1;
    auto& combo = topBar->padPage;

    if (combo.getSelectedId() != page && combo.indexOfItemId (page) >= 0)
        combo.setSelectedId (page, juce::dontSendNotification);
}

// "E" in either case with no modifier opens or closes the pad editor on the current pad; every
// other key travels on to the parent and the host.
bool KivSubComponent::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto isE = code == 'e' || (code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'e');

    // A file dialog open over the content holds the keys, and so does any box in front that has
    // the keyboard: an "E" typed into the dialog's list, an alert or "Make chromatic" travels up to
    // here but is not ours.
    if (! isE || key.getModifiers().isAnyModifierKeyDown() || KivInEditorFileDialog::isOpenIn (*this)
        || KivFrontBoxKeys::isHeldByABox())
        return false;

    padGrid->togglePadEditor (padGrid->getCurrentPad());
    return true;
}

// The keys the editor takes as it shows go to the box in front when one is up (a notice told
// as the editor opens): JUCE hands the window's focus to what asked for it last once the window
// system gives it the focus, which may come after this.
void KivSubComponent::takeFocusIfShowing()
{
    if (! isShowing() || hasKeyboardFocus (true))
        return;

    if (auto* box = KivFrontBoxKeys::boxInFront (*this))
        box->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

// Only an editor on screen takes the waiting notices; one not shown leaves them for later. The
// first time it shows, the missing-samples notices are dropped: its panel lists the files.
void KivSubComponent::showWaitingAlertsIfShowing()
{
    if (! isShowing())
        return;

    alerts->showWaiting (processor.takePendingAlerts(), ! shownBefore);
    shownBefore = true;
}

// A host puts the editor on screen by showing the window it sits in: JUCE tells every component
// inside through parentHierarchyChanged. The waiting notices show first, so that the keys the
// editor takes go to the box of one.
void KivSubComponent::parentHierarchyChanged()
{
    showWaitingAlertsIfShowing();
    takeFocusIfShowing();
}

void KivSubComponent::visibilityChanged()
{
    showWaitingAlertsIfShowing();
    takeFocusIfShowing();
}
