#pragma once

namespace zor {

class TQ_IOF_Archive;

// Root of every stored class. Each class level writes [class name][version][fields]
// in Save, most derived first, and reads its own fields in a non-virtual
// Load(archive, version). Stored objects are never copied or moved except by the
// copy constructors their classes declare: listeners keep raw pointers into them.
class TQ_IOF_Item {
 public:
  TQ_IOF_Item() = default;
  TQ_IOF_Item(const TQ_IOF_Item&) = delete;
  TQ_IOF_Item& operator=(const TQ_IOF_Item&) = delete;
  virtual ~TQ_IOF_Item() = default;

  virtual bool Save(TQ_IOF_Archive& archive) const = 0;
};

// Base of the sub-objects of particle systems, read through one registry and then
// tested for the kind wanted.
class ZOR_IOF_Item : public TQ_IOF_Item {};

}  // namespace zor
