# JUCE options shared by every target that compiles JUCE's modules: the product needs neither a
# web view nor libcurl, and decodes MP3 with JUCE's own decoder.
set(KIV_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
