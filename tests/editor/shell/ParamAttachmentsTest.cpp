/*
 * Checks that ParamAttachments binds plain JUCE sliders, toggle buttons and combo boxes to
 * parameters by identifier, in both directions, and returns null for identifiers it does not know.
 * The fixture builds a dummy processor, Params on top of it and the attachments on top of those.
 * This order follows the members' declaration order, since each is constructed from the one
 * before.
 */
#include "editor/shell/ParamAttachments.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/Params.h"

#include <gtest/gtest.h>

namespace
{
    class ParamAttachmentsTest : public ::testing::Test
    {
    protected:
        AudioProcessorDummy host;
        Params params { host };
        ParamAttachments attachments { params };
    };

    TEST_F (ParamAttachmentsTest, SlidersShowTheRangeAndValueOfEitherTree)
    {
        juce::Slider bpm, volume;
        auto bpmAttachment = attachments.createSliderAttachment ("bpmmap0102", bpm);
        auto volumeAttachment = attachments.createSliderAttachment ("volumepad01", volume);

        ASSERT_NE (bpmAttachment, nullptr);
        ASSERT_NE (volumeAttachment, nullptr);
        EXPECT_DOUBLE_EQ (bpm.getMinimum(), 30.0);
        EXPECT_DOUBLE_EQ (bpm.getMaximum(), 480.0);
        EXPECT_NEAR (bpm.getValue(), 120.0, 1.0e-4);
        // Text comes from the parameter, not from the slider: bpm shows one decimal place, and
        // volume shows 0.5 as +0.00 dB.
        EXPECT_EQ (bpm.getTextFromValue (120.0), "120.0");
        EXPECT_EQ (volume.getTextFromValue (0.5), "+0.00 dB");
    }

    TEST_F (ParamAttachmentsTest, MovingAControlSetsTheParameterAsAnUndoableGesture)
    {
        juce::Slider tune;
        auto attachment = attachments.createSliderAttachment ("tunemap0000", tune);
        // Cleared after binding, so that canUndo below can only come from the slider move.
        params.undoManager.clearUndoHistory();

        tune.setValue (1.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (params.getParameterValue ("tunemap0000"), 1.0f);

        // The tree writes parameter values into the undo history on its timer, or when asked.
        params.noHostTree->recordChanges();
        EXPECT_TRUE (params.undoManager.canUndo());
    }

    TEST_F (ParamAttachmentsTest, ButtonsAndComboBoxesBindToTheirParameters)
    {
        juce::ToggleButton sync;
        juce::ComboBox filterType;
        filterType.addItemList ({ "OFF", "LP", "HP", "BP", "COMB" }, 1);

        auto syncAttachment = attachments.createButtonAttachment ("lfosyncmap6307", sync);
        auto typeAttachment = attachments.createComboBoxAttachment ("filtertypemap6307", filterType);
        ASSERT_NE (syncAttachment, nullptr);
        ASSERT_NE (typeAttachment, nullptr);

        sync.setToggleState (true, juce::sendNotificationSync);
        // Item index 3, the fourth entry BP whose ID is 4, sets the real value 3, so the parameter
        // follows the index, not the item ID.
        filterType.setSelectedItemIndex (3, juce::sendNotificationSync);

        EXPECT_EQ (params.getParameterValue ("lfosyncmap6307"), 1.0f);
        EXPECT_EQ (params.getParameterRealValue ("filtertypemap6307"), 3.0f);

        // Changes made on the message thread reach the control at once.
        params.setParameterValue ("lfosyncmap6307", 0.0f);
        EXPECT_FALSE (sync.getToggleState());
    }

    TEST_F (ParamAttachmentsTest, UnknownIdentifiersBindNothing)
    {
        juce::Slider slider;
        juce::ToggleButton button;
        juce::ComboBox comboBox;

        // For each of these identifiers, the empty one included, the attachment call returns null
        // and binds nothing.
        EXPECT_EQ (attachments.createSliderAttachment ("volumemap6408", slider), nullptr);
        EXPECT_EQ (attachments.createButtonAttachment ("", button), nullptr);
        EXPECT_EQ (attachments.createComboBoxAttachment ("filtertype", comboBox), nullptr);
    }
}
