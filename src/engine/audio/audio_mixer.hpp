// The audio mixer: a tree of groups whose volumes multiply down the tree, and exposed parameters, each a decibel
// attenuation of one group, set and read by name (SetFloat/GetFloat, as a mixer's exposed parameters are).
//
// MainMixer() is the game's mixer: group "Master" with children "Music" and "SFX"; parameters "Master" and
// "MasterVolume" on Master, "Music" and "MusicVolume" on Music, "SFX" and "SFXVolume" on SFX (the sound manager
// uses the short names, the audio service the long ones; both act, multiplying). Values are clamped to
// −80…+20 dB; −80 dB is silence. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioMixer;

class MixerGroup {
 public:
  const std::string& Name() const { return name; }
  MixerGroup* Parent() const { return parent; }
  AudioMixer& Mixer() const { return *mixer; }

 private:
  friend class AudioMixer;
  MixerGroup(std::string name, MixerGroup* parent, AudioMixer* mixer)
      : name(std::move(name)), parent(parent), mixer(mixer) {}
  std::string name;
  MixerGroup* parent;
  AudioMixer* mixer;
};

class AudioMixer {
 public:
  explicit AudioMixer(std::string name);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& Name() const { return name; }
  // The first group is the root; parent null makes a root (only for the first).
  MixerGroup* AddGroup(std::string groupName, MixerGroup* parent);
  MixerGroup* FindGroup(std::string_view groupName) const;
  MixerGroup* Root() const { return groups.empty() ? nullptr : groups.front().get(); }

  void ExposeParameter(std::string parameter, MixerGroup* group);
  // False when no parameter has that name.
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // Back to 0 dB.
  bool ClearFloat(std::string_view parameter);
  void ClearAllFloats();

  // The linear gain of a group: its parameters and those of its ancestors, multiplied.
  float Gain(const MixerGroup* group) const;

 private:
  struct Parameter {
    MixerGroup* group;
    float decibels = 0;
  };
  std::string name;
  std::vector<std::unique_ptr<MixerGroup>> groups;
  std::map<std::string, Parameter, std::less<>> parameters;
};

AudioMixer& MainMixer();

}  // namespace engine::audio
