/*
 * Provides a write stream over a temporary file whose finished content goes to a consumer. The
 * consumer is set through LumoTempStreamData on the stream's boss before Open, which takes its own
 * reference. Writes then pass through fileXfer_ until Close delivers the file. A consumer set
 * while the stream is open is not picked up until the next Open.
 */
#include "lumapage/factory_record.h"
#include "lumapage/temp_stream_data.h"

namespace lumapage {
namespace {

constexpr const char* kTempFileName = "Ts_Lumapgs.tmp";
constexpr std::uint32_t kWriteLazily = FileXferBytes::kWrite | FileXferBytes::kLazy;
constexpr FourCC kTempFileType = MakeFourCC("TEMP");
constexpr FourCC kBlankCreator = MakeFourCC("    ");
constexpr FourCC kAnyType = MakeFourCC("????");

using Consumer = ILumoTempStreamData::Consumer;

// Drops the reference to `held` and keeps one to `next`.
void Exchange(GraphicsSmartPtr<Consumer>& held, Consumer* next) { held = GraphicsSmartPtr<Consumer>(next); }

class LumoTempStreamData : public CKXUnknown<ILumoTempStreamData> {
 public:
  explicit LumoTempStreamData(IBoss* boss) : CKXUnknown(boss) {}
  void SetConsumer(Consumer* consumer) override { Exchange(consumer_, consumer); }
  Consumer* GetConsumer() const override { return consumer_.get(); }

 private:
  GraphicsSmartPtr<Consumer> consumer_;
};

// Writes into a temporary file in a private folder of its own; closing hands the file to the
// consumer and removes it.
class LumoTempStream final : public CStreamWrite {
 public:
  explicit LumoTempStream(IBoss* boss) : CStreamWrite(boss), fileUtility_(kTempFileName) {
    SetXferBytes(&fileXfer_);
  }
  // A stream dropped while still open delivers its content here; after an explicit Close this call
  // does nothing.
  ~LumoTempStream() override { Close(); }

  bool Open() override {
    if (open_) return false;
    if (Ref<ILumoTempStreamData> data = Query<ILumoTempStreamData>(this))
      Exchange(consumer_, data->GetConsumer());
    // Prepare has to succeed before GetFile is used, and the short circuit keeps this order.
    open_ = fileUtility_.Prepare() &&
            fileXfer_.Open(fileUtility_.GetFile(), kWriteLazily, kTempFileType, kBlankCreator);
    return open_;
  }

  void Close() override {
    if (!open_) return;
    // The writer is closed before the file is opened for reading, so that the consumer gets the
    // complete content.
    fileXfer_.Close();
    // Cleared before the consumer runs, so a nested Close returns at once and GetFile no longer
    // offers the file.
    open_ = false;
    if (consumer_) {
      if (Ref<IKXStream> read =
              StreamUtil::CreateFileStreamRead(fileUtility_.GetFile(), 1, kAnyType, kAnyType)) {
        consumer_->ConsumeStream(read.get());
        read->Close();
      }
    }
    fileUtility_.CleanUp();
  }

  std::optional<TsFile> GetFile() const override {
    if (!open_) return std::nullopt;
    return fileUtility_.GetFile();
  }

 private:
  bool open_ = false;
  WFileUtility fileUtility_;
  FileXferBytes fileXfer_;
  GraphicsSmartPtr<Consumer> consumer_;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LumoTempStream, kLumoTempStreamImpl)
LUMAPAGE_IMPLEMENTATION(LumoTempStreamData, kLumoTempStreamDataImpl)

}  // namespace lumapage
