#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cassert>

#include "engine/audio/decibels.hpp"

namespace engine::audio {

AudioMixer::AudioMixer(std::string name) : name(std::move(name)) {}

MixerGroup* AudioMixer::AddGroup(std::string groupName, MixerGroup* parent) {
  assert((parent || groups.empty()) && "only the first group of a mixer may be a root");
  groups.push_back(std::unique_ptr<MixerGroup>(new MixerGroup(std::move(groupName), parent, this)));
  return groups.back().get();
}

MixerGroup* AudioMixer::FindGroup(std::string_view groupName) const {
  for (auto& g : groups)
    if (g->Name() == groupName) return g.get();
  return nullptr;
}

void AudioMixer::ExposeParameter(std::string parameter, MixerGroup* group) {
  assert(group && &group->Mixer() == this && "a parameter belongs to a group of the same mixer");
  parameters[std::move(parameter)] = Parameter{group, 0};
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  auto it = parameters.find(parameter);
  if (it == parameters.end()) return false;
  it->second.decibels = std::clamp(decibels, kSilentDecibels, 20.0f);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  auto it = parameters.find(parameter);
  if (it == parameters.end()) return false;
  decibels = it->second.decibels;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto it = parameters.find(parameter);
  if (it == parameters.end()) return false;
  it->second.decibels = 0;
  return true;
}

void AudioMixer::ClearAllFloats() {
  for (auto& [_, p] : parameters) p.decibels = 0;
}

float AudioMixer::Gain(const MixerGroup* group) const {
  float gain = 1;
  for (const MixerGroup* g = group; g; g = g->Parent())
    for (const auto& [_, p] : parameters)
      if (p.group == g) gain *= DecibelsToLinear(p.decibels);
  return gain;
}

AudioMixer& MainMixer() {
  static AudioMixer* mixer = [] {
    auto* m = new AudioMixer("Main");
    MixerGroup* master = m->AddGroup("Master", nullptr);
    MixerGroup* music = m->AddGroup("Music", master);
    MixerGroup* sfx = m->AddGroup("SFX", master);
    m->ExposeParameter("Master", master);
    m->ExposeParameter("MasterVolume", master);
    m->ExposeParameter("Music", music);
    m->ExposeParameter("MusicVolume", music);
    m->ExposeParameter("SFX", sfx);
    m->ExposeParameter("SFXVolume", sfx);
    return m;
  }();
  return *mixer;
}

}  // namespace engine::audio
