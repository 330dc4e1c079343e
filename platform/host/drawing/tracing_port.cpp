// The SDK's tracing port: DRW's tracer, writing into a host stream.

#include "drawing/drw_client.h"
#include "drw/drw_interfaces.h"
#include "tessaryn/tracing.h"

namespace {

// A host stream behind a ZOV stream; the last release of the ZOV stream closes it.
struct HostStreamSink {
  Ref<IKXStream> stream;

  static std::int32_t Write(void* client, const void* data, std::size_t size) {
    IKXStream& stream = *static_cast<HostStreamSink*>(client)->stream;
    auto* bytes = static_cast<std::uint8_t*>(const_cast<void*>(data));
    return stream.XferByte(bytes, size) == size ? 0 : 1;
  }
  static void Release(void* client) {
    auto* sink = static_cast<HostStreamSink*>(client);
    sink->stream->Close();
    delete sink;
  }
};

}  // namespace

ErrorCode InstallDRWTracingPort(drw::PortHandle& port, IKXStream* stream,
                                const TracingPortSettings& settings) {
  if (!port || !stream || !host::drawing::BindDRW()) return kFailure;
  if (settings.disabled) return kSuccess;
  const auto* tracing = zov::GetTable<drw::TracingProcs>();
  if (!tracing) return kFailure;
  auto* sink = new HostStreamSink{Ref<IKXStream>(stream)};
  const ZOVStreamCallbacks callbacks{sink, &HostStreamSink::Write, &HostStreamSink::Release};
  zov::Object zovStream = zov::Object::Adopt(zov::Procs<zov::StreamProcs>().NewStream(&callbacks));
  if (!zovStream) {
    HostStreamSink::Release(sink);
    return kFailure;
  }
  std::string name = settings.name.GetUTF8String();
  if (!settings.folder.Path().empty()) name += " in " + settings.folder.GetPathText().GetUTF8String();
  const DRWTracingPortSettings drwSettings{settings.heading ? name.c_str() : nullptr, settings.dumpPaths,
                                           settings.dumpImages};
  if (ZOVError error = tracing->InstallDRWTracingPort(port.get(), &drwSettings, zovStream.get()))
    return host::drawing::ToErrorCode(error);
  port = drw::PortHandle::Share(port.get());
  return port ? kSuccess : kFailure;
}
