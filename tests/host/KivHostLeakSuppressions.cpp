// Leaks that belong to JUCE's VST2 *hosting* code, which only the test host runs.
//
// When the host opens a VST2 editor on Linux, JUCE's plug-in window asks X11 for the children of
// its window (XQueryTree) to find the plug-in's view and never frees the list: eight bytes per
// editor opened. The plug-in's own X11 code frees every such list, so ignoring lists from
// XQueryTree hides nothing of ours, while every other leak in a module still fails the test.
// LeakSanitizer reads this hook at exit; builds without it never call it.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XQueryTree\n";
}
