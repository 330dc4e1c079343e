// The assets that show what the drawing library saw: its images as they are, and traces of a port.

#include "base_asset_manager.h"
#include "tessaryn/image_writing.h"
#include "tessaryn/session.h"
#include "tessaryn/tracing.h"

namespace lumapage {

void BaseAssetManager::WriteDRWImageAsset(ZOVObject image, const KXString& base) {
  AssetName asset;
  Ref<IKXStream> stream = NewAssetStream(base, "drw", asset, true);
  if (!stream) return;
  if (Ref<IImageWriteUtils> writer = UtilsBoss::QueryUtils<IImageWriteUtils>())
    writer->WriteDRWImage(image, stream.get());
  stream->Close();
}

void BaseAssetManager::InstallTracingPort(drw::PortHandle& port, const KXString& base, bool dumpPaths,
                                          bool dumpImages) {
  AssetName asset;
  Ref<IKXStream> stream = NewAssetStream(base, "txt", asset, true);
  if (!stream) return;
  TracingPortSettings settings;
  settings.disabled = false;
  settings.dumpPaths = dumpPaths;
  settings.heading = true;
  settings.dumpImages = dumpImages;
  settings.folder = OutputFile().GetParent();
  settings.name = base;
  // The trace keeps the stream, and closes it when the port goes.
  ::InstallDRWTracingPort(port, stream.get(), settings);
}

}  // namespace lumapage
