#pragma once
// The stored scene object every control-engine particle system derives from:
// a settings block, a speed and the live particles. Kinds say where and how
// many particles are born (Emit) and which routines each runs.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/params/listeners.h"
#include "particles/presets/engine/ctrl_particle.h"
#include "particles/presets/engine/ptcl_sys_settings.h"
#include "player/show/scene_object.h"

namespace zor {

class TQ_2D_Light;
class ZOR_ParticleSystemMech;

class ZOR_ParticleSystemCtrl : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ParticleSystemCtrl";
  static constexpr uint32_t kVersion = 5;
  static constexpr int32_t kKind = 8;
  // Live particles one system may hold; births beyond are not made.
  static constexpr size_t kMaxLiveParticles = size_t(1) << 20;
  // The bound in force: kMaxLiveParticles, lowered only by the project
  // fuzzer, where a million particles born again and again under the
  // sanitizers outlast its time limit (the tests pin the bound itself).
  static inline size_t liveLimit = kMaxLiveParticles;
  // The warm-up before the first frame, in steps of this many seconds.
  static constexpr float kPreRunStep = 0.1f;
  // The warm-up's work is bounded, so that no file holds the player for long
  // before its first frame, and counted, never timed, so that a file warms up
  // to the same frames on every machine. A unit of work is what a particle
  // routine of a few arithmetic steps costs. Each step of the warm-up counts
  // the work of every live particle's step (CtrlParticle::StepWork: the step,
  // its life routine and its routines, a noise routine counting for many),
  // each birth kPreRunBirthWork and kPreRunBirthRoutineWork times its
  // particle's step work (making a routine costs several of its steps), and
  // the step itself kPreRunStepWork.
  // A warm-up is cut only when its work reaches kPreRunFullSystems live
  // bounds, never for its length alone, and no step makes more births than
  // the work left admits. The bound costs about one second on one core of
  // the optimised build for the dearest kinds (bench/particle_warm_up.cpp);
  // a default path of 1000 px (1 px/s, 20 births a second) warms up 26 % of
  // its 1000 s in about half a second, the same path with a noise wobble
  // 9 %; a system of 100 000 plain particles living a few seconds warms up
  // its 5 seconds in full.
  static constexpr uint64_t kPreRunFullSystems = 40;
  static constexpr uint64_t kPreRunBirthWork = 64;
  static constexpr uint64_t kPreRunBirthRoutineWork = 16;
  static constexpr uint64_t kPreRunStepWork = 64;
  // The step work taken for births before any particle lives: a particle
  // with every oscillation and wobble a noise.
  static constexpr uint64_t kPreRunNewbornWork = 80;
  // The built-in sprites the shape index of old levels names.
  static constexpr std::u16string_view kShapeNames[6] = {u"Particle shape 1", u"Particle shape 2",
                                                         u"Particle shape 3", u"Sphere",
                                                         u"Bubble",           u"Rain dreop"};

  ZOR_ParticleSystemCtrl();
  ~ZOR_ParticleSystemCtrl() override;

  // The "ZOR_ParticleSystemCtrl" level (versions 0 to 5), then the base level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  int32_t GetKind() const override { return kKind; }
  // A render object around a copy of this system, attached and warmed up.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;
  // Restarting the object restarts its particles (PreRun).
  void Restart() override { PreRun(); }

  // ---- what the kinds override ----
  // Off-screen passes needed in a frame: 1 for a screen glow that can be drawn.
  virtual int32_t UsesScreenGlow() const;
  // Binds the copy to its render object: textures, effects, the atlas
  // listener. Kinds then give the render object its buffers.
  virtual void Attach(ZOR_ParticleSystemMech& mech);
  // The frame step to local time t.
  virtual void Update(float t);
  virtual void Render(TQ_2D_Light& renderer, int32_t& passCounter);
  // Has the device take, before the first Render, the targets Render draws
  // into (SlideDrawItem::PrepareAhead): the glow's.
  virtual void PrepareAhead() const { settings.PrepareAhead(); }
  virtual std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const = 0;
  // The particles born during `step`, already put into the particle list.
  virtual CtrlParticleList Emit(float step) = 0;
  // Seconds simulated before the first frame.
  virtual float PreRunSeconds() const { return 5.0f; }
  // With a continuous timeline the particles are simulated for
  // PreRunSeconds in steps of 0.1 s; with any other the system starts empty.
  virtual void PreRun();

  // ---- shared work ----
  // Steps the particles, has the kind emit and spreads the newborn over the
  // step; answers how many were born.
  size_t Simulate(float step);
  // How many of n births fit under the live-particle bound.
  int32_t Room(int64_t n) const;
  // Of `count` particles fired per appearance, how many are due now (`fired`
  // of them went already): the visibility releases them bit by bit while the
  // timeline fades in, and a hidden timeline makes the whole count due again.
  int64_t AppearanceBirths(uint32_t count, int64_t& fired) const;
  // A life routine of `seconds`, shared by every particle given the same
  // lifetime: an age limit holds nothing of its particle's own.
  TQ_SafePtr<IPR_ConstantAge> LifeRoutine(float seconds);
  // The part of `step` the timeline shows: slowed while it fades, 0 hidden.
  float VisibleStep(float step) const;
  // Initialises each newborn with `init`, appends them to the particles and
  // hands them back.
  template <class Init>
  CtrlParticleList Adopt(CtrlParticleList born, Init&& init) {
    for (const auto& p : born) init(*p);
    particles.AppendShared(born);
    return born;
  }
  // The sprite textures again, and a new atlas cell for every particle.
  void OnAtlasChanged();
  // A kind that never gives birth after its start.
  static CtrlParticleList EmitNone() { return {}; }

  ZOR_ParticleSystemMech* Mech() const { return mech_; }

  PtclSysSettings settings;
  MediaSpeedParam speed;  // percent, 100 = 1.0
  CtrlParticleList particles;
  // The work of the last warm-up, in the units of its bound, and its steps.
  uint64_t preRunWork = 0;
  uint64_t preRunSteps = 0;

 protected:
  // Settings and speed; the copy starts without particles, render object or
  // listeners (its particles' routines would refer to the source's values).
  ZOR_ParticleSystemCtrl(const ZOR_ParticleSystemCtrl& source);
  // One step of the warm-up, answering the births; kinds that move more
  // than their particles (streak fronts) move it here too.
  virtual size_t PreRunStep(float step) { return Simulate(step); }

 private:
  // Births a warm-up step may still make: the work left under the bound.
  int64_t birthRoom_ = INT64_MAX;
  // Levels 0 to 4: the sprite, effect and look fields in their old flat form.
  void LoadFlat(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_ParticleSystemMech* mech_ = nullptr;
  TQ_SafePtr<IPR_ConstantAge> life_ = TQ_SafePtr<IPR_ConstantAge>::Null();
  ParamCallbackList<ZOR_ParticleSystemCtrl> callbacks_{this};
};

}  // namespace zor
