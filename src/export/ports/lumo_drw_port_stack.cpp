/*
 * Swaps the DRW port in the holder on the same boss and keeps the replaced ones, so that
 * redirected drawing can be nested and undone. Push saves the held port before setting the new
 * one, and Pop and PopAll put a saved one back. A change made in the holder is then announced to
 * the boss's graphics port.
 */
#include <vector>

#include "lumapage/drw_port_stack.h"
#include "lumapage/factory_record.h"
#include "tessaryn/drawing.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

class LumoDRWPortStack : public CKXUnknown<IDRWPortStack> {
 public:
  explicit LumoDRWPortStack(IBoss* boss) : CKXUnknown(boss) {}

  void Push(ZOVObject port) override {
    Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(this);
    if (!holder) return;
    saved_.push_back(zov::Object::Share(holder->GetDRWPort()));
    holder->SetDRWPort(port);
    Notify();
  }
  void Pop() override {
    Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(this);
    if (saved_.empty() || !holder) return;
    holder->SetDRWPort(saved_.back().get());
    saved_.pop_back();
    Notify();
  }
  void PopAll() override {
    if (saved_.empty()) return;
    // With A held, pushing B and C saves A and B, so the front is A, the port from before the
    // first Push. It is moved out because clear() drops the stack's references.
    zov::Object bottom = std::move(saved_.front());
    saved_.clear();
    Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(this);
    if (!holder || !bottom) return;
    holder->SetDRWPort(bottom.get());
    Notify();
  }

 private:
  void Notify() {
    if (Ref<IGraphicsPort> port = Query<IGraphicsPort>(this)) port->PortChanged();
  }

  std::vector<zov::Object> saved_;  // bottom first
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LumoDRWPortStack, kLumoDRWPortStackImpl)

}  // namespace lumapage
