/*
 * Copies a pad or mapping snapshot into the parameter store, one parameter per catalogue row, in
 * the catalogue's apply order. Each row's field is loaded from the snapshot and set as the
 * matching pad or mapping parameter.
 */
#include "model/catalogue/KivSnapshotFields.h"

#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/catalogue/KivFieldCatalogue.h"
#include "model/params/Params.h"

namespace KivSnapshotFields
{
void writePadParameters (Params& params, const KivPad& source, int pad)
{
    // The accessors hand out fields for writing too; here they are only loaded.
    auto& snapshot = const_cast<KivPad&> (source);

    for (const auto* row : KivFieldCatalogue::padApplyOrder())
        params.setPadParameter (row->stem, pad, row->field (snapshot).load());
}

void writeMappingParameters (Params& params, const KivMapping& source, int pad, int mapping)
{
    // The cast is needed only because the row accessors take a non-const object.
    auto& snapshot = const_cast<KivMapping&> (source);

    for (const auto* row : KivFieldCatalogue::mappingApplyOrder())
        params.setMappingParameter (row->stem, pad, mapping, row->field (snapshot).load());
}
}
