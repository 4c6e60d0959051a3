# Links with gold when the toolchain has it (binutils ships it beside the default linker): it links
# the large test programs and modules, full of JUCE's debug information, in about half the time.
# A build does some thirty links, each test run three builds' worth, so on a busy two-core machine
# that is minutes of every run. Without gold the default linker is used; nothing else changes.
include(CheckLinkerFlag)
option(KIV_USE_GOLD "Link with gold when available" ON)
if(KIV_USE_GOLD)
    check_linker_flag(CXX "-fuse-ld=gold" KIV_LINKER_HAS_GOLD)
    if(KIV_LINKER_HAS_GOLD)
        add_link_options(-fuse-ld=gold)
    endif()
endif()
