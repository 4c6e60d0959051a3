#include "editor/browsers/KivSampleBrowserComponent.h"

#include "model/KivConstants.h"

KivSampleBrowserComponent::KivSampleBrowserComponent (IKivSampleBrowser& b, juce::ActionBroadcaster& a,
                                                      juce::Array<juce::Component*> extras)
    : navigation (b, *this),
      preview (*this, b),
      firstTab (extras.isEmpty() ? "PRESETS" : "KITS", false),
      sampleBrowser (b), broadcaster (a), extraComponents (std::move (extras))
{
    addAndMakeVisible (navigation);
    addAndMakeVisible (preview);

    firstTab.setRadioGroupId (1);
    firstTab.onClick = [this]
    {
        preview.disablePreview();
        preview.setVisible (false);

        if (firstTab.getToggleState())
            navigation.setKitsMode (true);
    };
    addAndMakeVisible (firstTab);

    samplesTab.setRadioGroupId (1);
    samplesTab.onClick = [this]
    {
        preview.disablePreview();
        preview.setVisible (true);

        if (samplesTab.getToggleState())
            navigation.setKitsMode (false);
    };
    samplesTab.setToggleState (true, juce::sendNotification);
    addAndMakeVisible (samplesTab);

    for (int i = 0; i < extraComponents.size(); ++i)
    {
        auto* page = extraComponents[i];
        addChildComponent (page);

        auto* tab = extraTabs.add (new KivFileBrowserTextButton (page->getName(), false));
        tab->setRadioGroupId (1);
        tab->onClick = [tab, page] { page->setVisible (tab->getToggleState()); };
        addAndMakeVisible (tab);
    }

    broadcaster.addActionListener (this);
    setWantsKeyboardFocus (false);
}

KivSampleBrowserComponent::~KivSampleBrowserComponent()
{
    broadcaster.removeActionListener (this);

    // The pages belong to the content; leave them without a parent that is going away.
    for (auto* page : extraComponents)
        if (page != nullptr)
            removeChildComponent (page);
}

int KivSampleBrowserComponent::getTab() const
{
    if (firstTab.getToggleState())
        return 0;

    for (int i = 0; i < extraTabs.size(); ++i)
        if (extraTabs[i]->getToggleState())
            return 2 + i;

    return 1;
}

void KivSampleBrowserComponent::setTab (int tab)
{
    if (tab == 0)
        firstTab.setToggleState (true, juce::sendNotification);
    else if (juce::isPositiveAndBelow (tab - 2, extraTabs.size()))
        extraTabs[tab - 2]->setToggleState (true, juce::sendNotification);
    else
        samplesTab.setToggleState (true, juce::sendNotification);
}

//==============================================================================
void KivSampleBrowserComponent::selectFile (const juce::File& file)
{
    shownFile = file.getFullPathName();
    samplesTab.setToggleState (true, juce::sendNotification);
    navigation.changeDirectory (file.getParentDirectory(), file);
}

void KivSampleBrowserComponent::selectPad (int pad, int mapping)
{
    if (pad == targetPad && mapping == targetMapping)
        return;

    setLoadOnSelect (false);
    targetPad = pad;
    targetMapping = mapping;
}

void KivSampleBrowserComponent::loadIntoTarget (const juce::String& path, bool readMetaData)
{
    sampleBrowser.loadFile (path, targetPad, targetMapping, readMetaData);
}

void KivSampleBrowserComponent::loadFile (juce::File file)
{
    if (file.getFullPathName().isEmpty() || ! acceptsAsSample (file))
        return;

    const auto previewWasOn = preview.previewToggle.getToggleState();
    preview.disablePreview();
    shownFile = file.getFullPathName();
    loadIntoTarget (shownFile, true);

    // The opened file is the target's sample now: "PREVIEW" goes on again remembering it, without
    // loading it a second time.
    if (previewWasOn)
    {
        preview.previewToggle.setToggleState (true, juce::dontSendNotification);
        preview.rememberTargetSample (shownFile);
    }
}

void KivSampleBrowserComponent::fileSelected (juce::File file)
{
    if (file.hasFileExtension (KivConstants::FilePattern::presetExtension) || file.hasFileExtension (".sfz")
        || file.isDirectory())
        return;

    // The selected row is the file "PREVIEW" loads when it is switched on later.
    shownFile = file.getFullPathName();

    if (preview.previewToggle.getToggleState() && previewAccepts (shownFile))
    {
        preview.rememberTargetSample (sampleBrowser.getSamplePath (targetPad, targetMapping));
        loadIntoTarget (shownFile, true);
    }

    if (preview.auditionToggle.getToggleState())
        restartPreview();
}

// Kits, SFZ instruments and pad files load as what they are; any other file must be able to
// become a sample before it replaces the target's (the user is told why when it cannot).
bool KivSampleBrowserComponent::acceptsAsSample (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (file.hasFileExtension (KivConstants::FilePattern::presetExtension) || file.hasFileExtension (".sfz")
        || path.endsWithIgnoreCase ("." + KivConstants::FilePattern::presetExtension + "pad"))
        return true;

    return sampleBrowser.acceptSampleFile (path);
}

// Both ways "PREVIEW" loads a file (switched on, or a row selected while it is on) pass the check a
// row's opening gets. Arrowing up and down comes back to the same rows: a refused file is told
// once while "PREVIEW" stays on, not at every visit, so the alerts do not pile up.
bool KivSampleBrowserComponent::previewAccepts (const juce::String& path)
{
    if (path.isEmpty() || refusedInPreview.contains (path))
        return false;

    if (acceptsAsSample (juce::File (path)))
        return true;

    refusedInPreview.add (path);
    return false;
}

void KivSampleBrowserComponent::togglePreview()
{
    preview.playButton.setToggleState (! preview.playButton.getToggleState(), juce::sendNotification);
}

void KivSampleBrowserComponent::restartPreview()
{
    preview.playButton.setToggleState (false, juce::sendNotification);
    preview.playButton.setToggleState (true, juce::sendNotification);
}

//==============================================================================
void KivSampleBrowserComponent::playSample (float volume)
{
    auto& list = navigation.fileList;

    if (! juce::isPositiveAndBelow (list.currentIndex, list.rows.size()))
        return;

    const auto file = list.rows[list.currentIndex]->file;

    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        sampleBrowser.playSamplePreview (file, targetPad, volume, 0, 0);
}

void KivSampleBrowserComponent::stopSample()
{
    sampleBrowser.stopSamplePreview();
}

void KivSampleBrowserComponent::setLoadOnSelect (bool loadOnSelect)
{
    if (loadOnSelect)
    {
        // The target's own sample is remembered before the shown file replaces it: read after the
        // load it would be the shown file, and switching off could never give the original back.
        preview.rememberTargetSample (sampleBrowser.getSamplePath (targetPad, targetMapping));
        refusedInPreview.clear();

        if (previewAccepts (shownFile))
            loadIntoTarget (shownFile, true);

        return;
    }

    const auto remembered = preview.getRememberedSample();
    preview.disablePreview();

    if (remembered.isNotEmpty())
    {
        targetSampleRestored();
        loadIntoTarget (remembered, false);
    }
}

void KivSampleBrowserComponent::targetSampleRemembered()
{
    sampleBrowser.targetSampleRemembered (targetPad, targetMapping);
}

void KivSampleBrowserComponent::targetSampleRestored()
{
    sampleBrowser.targetSampleRestored (targetPad, targetMapping);
}

void KivSampleBrowserComponent::stopPreview()
{
    preview.playButton.setToggleState (false, juce::dontSendNotification);
}

//==============================================================================
void KivSampleBrowserComponent::step()
{
    if (preview.playButton.getToggleState() && ! sampleBrowser.isSamplePreviewPlaying())
        stopPreview();
}

void KivSampleBrowserComponent::actionListenerCallback (const juce::String& message)
{
    if (message == KivConstants::Message::disablePreview)
        preview.disablePreview();
}

void KivSampleBrowserComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto n = extraTabs.size();
    const auto a = n == 0 ? w / 2 : (int) ((float) w / ((float) n + 2.0f) - 3.0f);

    firstTab.setBounds (2, 2, a, 26);
    samplesTab.setBounds (firstTab.getRight() + 2, 2, a, 26);

    for (int i = 0; i < n; ++i)
        extraTabs[i]->setBounds (2 * a + 6 + i * (a + 2), 2, a, 26);

    navigation.setBounds (0, 36, w, h - 36);
    preview.setBounds (0, navigation.getBottom() - 38, w, 40);

    for (auto* page : extraComponents)
        if (page != nullptr)
            page->setBounds (navigation.getBounds());
}
