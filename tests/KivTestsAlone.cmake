# Test sources compiled on their own rather than in a group of their folder: each defines a helper
# (a fixture, a constant, a function in an unnamed namespace) under a name that another file of the
# group uses too, or includes Xlib, whose macros (None, Bool, KeyPress...) would reach the files
# after it in the group. Paths are below tests/.
set(KIV_TESTS_ALONE
    editor/browsers/KivSampleBrowserPanelTest.cpp
    editor/padeditor/KivMappingTabsTest.cpp
    editor/padeditor/KivRecordPageTest.cpp
    editor/padeditor/KivSlicePageTest.cpp
    editor/padeditor/SaveSampleTruncatedTest.cpp
    editor/pads/KivDrumPadsTest.cpp
    editor/pads/KivPadFileAndMenuTest.cpp
    editor/pads/KivPadListTest.cpp
    editor/pads/KivPadSelectionExportThumbnailTest.cpp
    editor/shell/KivXErrorAbsorberTest.cpp
    host/HostSystemFileDialogTest.cpp
    engine/dsp/KivAdsrEnvelopeTest.cpp
    engine/dsp/KivLfoTest.cpp
    engine/dsp/KivParametricEqTest.cpp
    engine/dsp/StateVariableFilterTest.cpp
    engine/voice/KivVoiceRunRenderTest.cpp
    engine/voice/KivVoiceStageTest.cpp
    model/params/KivMappingParameterLayoutTest.cpp
    model/params/KivParameterTextFormsTest.cpp
    model/samples/KivRubberBandStretchTest.cpp
    processor/document/KivPadElementReaderTest.cpp
)
