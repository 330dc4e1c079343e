#pragma once
// Each part of the library registers its procedure lists once, when the library is first asked.

namespace drwlib {
void RegisterZOVProcs();
void RegisterPortProcs();
void RegisterDictionaryProcs();
void RegisterPathProcs();
void RegisterPaintProcs();
void RegisterImageProcs();
void RegisterRasterProcs();
void RegisterFlatteningProcs();
void RegisterTracingProcs();
void RegisterTextProcs();
void RegisterSWFProcs();
void RegisterSWFPortProcs();
}  // namespace drwlib
