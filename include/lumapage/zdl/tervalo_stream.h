#pragma once
// Package entries as host streams, and the asset manager that stores an export's files as entries.

#include "lumapage/asset_manager.h"
#include "tessaryn/stream.h"

namespace tvlo {
class CZDLFile;
class ZZDLClientOutputStream;
}  // namespace tvlo

namespace lumapage {

// A write stream that hands every byte to the entry and owns it from now on; none for none. A write
// that the entry takes only in part fails the stream for good.
Ref<IKXStream> CreateIKXStreamForTervaloStream(tvlo::ZZDLClientOutputStream* stream);

// Assets as entries of the open `package` (not owned), named by their paths below the package root.
GraphicsSmartPtr<AssetManager> CreateTervaloAssetManager(const TsFile& output, const TsFile& assetFolder,
                                                         tvlo::CZDLFile* package,
                                                         const AssetSettings& settings);

}  // namespace lumapage
