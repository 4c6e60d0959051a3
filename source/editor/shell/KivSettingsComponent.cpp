/*
 * Builds the global settings dialog, whose controls write straight into the processor's shared
 * properties. The octave box stores its selected ID under "octave", and the read-only folder field
 * stores its text under "sampledirectory" whenever the folder chooser fills it. Both values are
 * read only in the constructor. show() and close() attach the dialog to the parent it was given
 * and detach it, and the folder chooser opens inside that same parent. The chooser is held as a
 * member so the asynchronous dialog outlives chooseFolder().
 */
#include "editor/shell/KivSettingsComponent.h"

#include "editor/shell/KivFonts.h"
#include "editor/shell/platform/KivDesktopOpener.h"
#include "interfaces/IKivProcessor.h"
#include "model/KivConstants.h"
#include "model/KivSystemFolders.h"

namespace
{
    const juce::String octaveKey { "octave" };
    const juce::String sampleDirectoryKey { "sampledirectory" };

    const juce::String sampleFolderText {
        "This path will be used to generate a relative path to the samples that will be persisted within the DAW session. \n"
        "This way it's possible to switch the operating systems and the plugin will still find the samples. "
        "You just have to make sure that you have the same folder structure relative to this directory." };
}

KivSettingsComponent::DownloadLink::DownloadLink()
    : juce::HyperlinkButton ("Download Factory Presets", juce::URL (downloadAddress))
{
    setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffaaaaaa));
    setFont (makeFont (30.0f, 0, KivEmbeddedFaces::mediumName), false, juce::Justification::centred);
}

// JUCE's own behaviour would hand the address to the platform's launcher; ours starts the
// browser with the address as one argument, never through a shell.
void KivSettingsComponent::DownloadLink::clicked()
{
    KivDesktopOpener::openLink (getURL());
}

KivSettingsComponent::KivSettingsComponent (IKivProcessor& p, juce::Component& parentComponent)
    : processor (p), parent (parentComponent)
{
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    middleCLabel.setText ("Middle C (you need to reopen the UI to see the change)", juce::dontSendNotification);
    addAndMakeVisible (middleCLabel);

    // Item IDs equal the octave numbers 2 to 5, so the selected ID is the value that gets stored.
    for (int octave = 2; octave <= 5; ++octave)
        octaveBox.addItem ("Octave " + juce::String (octave), octave);

    octaveBox.onChange = [this]
    {
        // ID 0 means nothing is selected, so clearing the box never overwrites the stored octave.
        if (octaveBox.getSelectedId() != 0)
            processor.setProperty (octaveKey, juce::String (octaveBox.getSelectedId()));
    };
    // An unparsable value gives 0, which selects nothing.
    octaveBox.setSelectedId (processor.getProperty (octaveKey).getIntValue(), juce::dontSendNotification);
    addAndMakeVisible (octaveBox);

    sampleFolderLabel.setText (sampleFolderText, juce::dontSendNotification);
    addAndMakeVisible (sampleFolderLabel);

    sampleFolderEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffaaaaaa));
    sampleFolderEditor.setText (processor.getProperty (sampleDirectoryKey), false);
    // The user cannot type here. The text changes only through the chooser, whose setText with
    // notification fires onTextChange and stores the path.
    sampleFolderEditor.setReadOnly (true);
    sampleFolderEditor.onTextChange = [this] { processor.setProperty (sampleDirectoryKey, sampleFolderEditor.getText()); };
    addAndMakeVisible (sampleFolderEditor);

    browseButton.onClick = [this]
    {
        // In the editor's momentary mode (KivMomentaryPress), onClick fires on both press and
        // release; only the press, with the toggle on, opens the chooser.
        if (browseButton.getToggleState())
            chooseFolder();
    };
    addAndMakeVisible (browseButton);

    addAndMakeVisible (downloadLink);

    creditLabel.setText ("This product uses Rubber Band Library audio timestretcher from Breakfast Quay", juce::dontSendNotification);
    addAndMakeVisible (creditLabel);
}

KivSettingsComponent::~KivSettingsComponent() = default;

void KivSettingsComponent::show()
{
    setVisible (true);

    // Adds itself only when it is not already a child, so a second show() just brings the dialog
    // forward.
    if (getParentComponent() != &parent)
        parent.addAndMakeVisible (this);

    // false: the dialog comes to the front without taking keyboard focus.
    toFront (false);
}

void KivSettingsComponent::close()
{
    // Detaches only from its own parent; a second close() just hides it.
    if (getParentComponent() == &parent)
        parent.removeChildComponent (this);

    setVisible (false);
}

// Always starts in the documents folder, whatever the current folder is.
void KivSettingsComponent::chooseFolder()
{
    // Replaces any earlier chooser; the member keeps the dialog alive until its callback runs.
    chooser = KivFileChoosers::create();
    chooser->launch (KivFileChooserRequest::directory (KivSystemFolders::startFolder (juce::File::userDocumentsDirectory), &parent),
                     [this] (const juce::Array<juce::File>& chosen)
                     {
                         // A cancelled dialog gives an empty array, which leaves the folder
                         // unchanged.
                         if (! chosen.isEmpty() && chosen.getFirst().getFullPathName().isNotEmpty())
                             sampleFolderEditor.setText (chosen.getFirst().getFullPathName(), true);
                     });
}

void KivSettingsComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    g.fillAll (juce::Colour (0xff212121));

    // Draws scan lines: in every 4 px band, a faint row at y and a darker row at y + 1. With h =
    // 10, rows 0, 1, 4, 5, 8 and 9 are drawn.
    for (int y = 0; y < h; y += 4)
    {
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (0, y, w, 1);
        g.setColour (juce::Colour (0x66000000));
        g.fillRect (0, y + 1, w, 1);
    }

    auto font = makeFont (30.0f, 0, KivEmbeddedFaces::blackName);
    font.setHorizontalScale (1.2f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (font);
    g.drawFittedText (title, juce::Rectangle<int> (20, 10, w, 40), juce::Justification::centredLeft, 1, 1.0f);
}

void KivSettingsComponent::resized()
{
    const auto w = getWidth();
    closeButton.setBounds (w - 32, 2, 30, 30);
    middleCLabel.setBounds (18, 70, w - 36, 30);
    octaveBox.setBounds (18, middleCLabel.getBottom(), 120, 26);
    sampleFolderLabel.setBounds (18, octaveBox.getBottom() + 18, w - 36, 60);
    // Leaves room at the right for the browse button. With w = 400, the field spans x 18 to 310
    // and the button 314 to 354.
    sampleFolderEditor.setBounds (18, sampleFolderLabel.getBottom(), w - 108, 26);
    browseButton.setBounds (sampleFolderEditor.getRight() + 4, sampleFolderEditor.getY(), 40, 26);
    downloadLink.setBounds (18, sampleFolderEditor.getBottom() + 36, w - 36, 30);
    creditLabel.setBounds (18, downloadLink.getBottom() + 36, w - 36, 30);
}
