#pragma once

/** The extension tables a plug-in instance offers its host. */
namespace KivClapExtensions
{
    /** The table for an extension identifier, or null for one the plug-in lacks; note names are
        offered only when the processor names its notes. */
    const void* find (const char* id, bool withNoteNames);
}
