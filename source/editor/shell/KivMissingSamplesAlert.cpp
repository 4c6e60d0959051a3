#include "editor/shell/KivMissingSamplesAlert.h"

#include "processor/document/KivKitDocumentReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

void showMissingSamplesAlert()
{
    juce::MessageManager::callAsync ([]
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon,
                                                KivKitDocumentReader::missingSamplesTitle,
                                                KivKitDocumentReader::missingSamplesMessage, "OK");
    });
}
