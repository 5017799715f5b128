// Feeds arbitrary bytes to the object stream, in memory and in file mode: every
// record reader, the vectors, GUID text and objects by class name through the
// registries. The only acceptable failures are StreamFormatError and, for the
// inputs whose plan asks for an interruption, LoadInterrupted.
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "core/chrono/chrono_ctrl.h"
#include "core/graphs/value_graph.h"
#include "core/io/archive.h"
#include "core/io/embedded_file.h"
#include "core/io/resource_buffer.h"
#include "core/param_classes.h"
#include "core/timing/timeline.h"
#include "geom2d/figures/emission_figure.h"
#include "geom2d/gradients/gradient.h"
#include "geom2d/register_classes.h"
#include "geom2d/shapes/shape.h"
#include "particles/physics/draw_classes.h"
#include "particles/physics/kind_classes.h"
#include "particles/physics/physics_classes.h"
#include "particles/physics/source_classes.h"

namespace zor {
namespace {

// Stored classes of the fuzzer's own, so that nesting, lists and kind tests run
// whichever real classes are linked.
class FuzzNode : public ZOR_IOF_Item {
 public:
  SafePtrVector<ZOR_IOF_Item> children;
  zor_string name;
  std::vector<float> weights;
  void Load(TQ_IOF_Archive& ar, uint32_t version) {
    ar.Read(name);
    if (version >= 2) ar.ReadFloatVector(weights);
    if (version >= 3) ar.ReadObjectVector(children);
    FuzzNode::LoadBase(ar, ar.ReadLevelHeader());
  }
  static void LoadBase(TQ_IOF_Archive& ar, uint32_t version) {
    uint32_t flags = 0;
    if (version >= 1) ar.Read(flags);
  }
  bool Save(TQ_IOF_Archive&) const override { return true; }
};

class FuzzLeaf : public ZOR_IOF_Item {
 public:
  EmbeddedFile file;
  void Load(TQ_IOF_Archive& ar, uint32_t version) {
    ar.Stream().ReadIdNamedData(file);
    if (version >= 2) (void)ar.ReadItemAs<FuzzNode>();
  }
  bool Save(TQ_IOF_Archive&) const override { return true; }
};

const bool kRegistered = RegisterStoredClass<FuzzNode, ZOR_IOF_Item>({u"N"}) &&
                         RegisterStoredClass<FuzzLeaf, ZOR_IOF_Item>({u"L"});

template <class Base>
void ReadThrough(TQ_IOF_Archive& ar, ResourceBuffer&) {
  (void)ar.ReadObject<Base>();
}

// One entry per way in: each record reader, then one object read per registry base.
// Every subsystem adds its bases here (and calls its registration function in
// LLVMFuzzerTestOneInput) as it lands.
using ReadStep = void (*)(TQ_IOF_Archive&, ResourceBuffer&);
constexpr ReadStep kSteps[] = {
    [](TQ_IOF_Archive& ar, ResourceBuffer&) {
      zor_string s;
      ar.Read(s);
    },
    [](TQ_IOF_Archive& ar, ResourceBuffer&) {
      EmbeddedFile f;
      ar.Stream().ReadNamedData(f);
    },
    [](TQ_IOF_Archive& ar, ResourceBuffer&) {
      EmbeddedFile f;
      ar.Stream().ReadIdNamedData(f);
    },
    [](TQ_IOF_Archive&, ResourceBuffer& source) {
      std::vector<uint32_t> v;
      source.ReadUIntArray(v);
    },
    [](TQ_IOF_Archive& ar, ResourceBuffer&) {
      Guid g;
      ar.ReadGuid(g);
    },
    [](TQ_IOF_Archive& ar, ResourceBuffer&) {
      std::string s;
      ar.Stream().ReadNarrowString(s);
    },
    [](TQ_IOF_Archive& ar, ResourceBuffer&) {
      std::vector<std::unique_ptr<ZOR_IOF_Item>> items;
      ar.ReadObjectList(items);
    },
    &ReadThrough<ZOR_IOF_Item>,
    &ReadThrough<ZOR_Timing>,
    &ReadThrough<ZOR_VGraph>,
    &ReadThrough<ZOR_ChronoCtrl>,
    &ReadThrough<ZOR_VGeom2D>,
    &ReadThrough<ZOR_VFigure>,
    &ReadThrough<ZOR_VGradient>,
};

void ReadEverything(TQ_IOF_Archive& ar, ResourceBuffer& source, uint8_t plan) {
  constexpr size_t kCount = std::size(kSteps);
  for (size_t step = 0; step < 64 && source.BytesLeft() > 0; ++step) kSteps[(plan + step) % kCount](ar, source);
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zor;
  if (size < 1 || !kRegistered || !RegisterGeom2dClasses()) return 0;
  RegisterParameterClasses();
  RegisterParticlePhysicsClasses();
  RegisterParticleDrawClasses();
  RegisterParticleSourceClasses();
  RegisterParticleKindClasses();
  const uint8_t plan = data[0];
  ++data;
  --size;
  ResourceBuffer source;
  char path[] = "/tmp/zor_fuzz_stream_XXXXXX";
  const bool fileMode = (plan & 0x80) != 0;
  if (fileMode) {
    const int fd = mkstemp(path);
    if (fd < 0) return 0;
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (written) source.Open(path);
  } else {
    source.SetMemory(data, size);
  }
  {
    TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
    // The third time it is asked, before an object or between the pieces of a
    // long read, the user asks to quit.
    if ((plan & 0x60) == 0x60) archive.SetInterruption([asked = 0]() mutable { return ++asked == 3; });
    try {
      ReadEverything(archive, source, plan);
    } catch (const StreamFormatError&) {
    } catch (const LoadInterrupted&) {
    }
  }
  if (fileMode) {
    source.Close();
    unlink(path);
  }
  return 0;
}
