/*
 * Maps the host's product text to a host number by lower-casing it and taking the first table key
 * it contains, converts a decimal version into byte-packed fields, and marks the hosts limited to
 * two channels.
 */
#include "frame/HostTable.h"

#include <cctype>
#include <string>

namespace {
struct HostKey {
  const char* key;
  int host;
};

// Lookup order matters: earlier keys win ("cubase ... live" is Cubase).
constexpr HostKey kHostKeys[] = {
    {"cubase", kHostCubase},
    {"reaper", kHostReaper},
    {"nuendo", kHostNuendo},
    {"cakewalk", kHostSonar},
    {"samplitude", kHostSamplitude},
    {"fruity", kHostFL},
    {"live", kHostAbletonLive},
    {"melodyne", kHostMelodyne},
    {"vstmanlib", kHostVSTScanner},
    {"aulab", kHostAULab},
    {"garageband", kHostGarageBand},
    {"forte", kHostForte},
    {"chainer", kHostChainer},
    {"audition", kHostAudition},
    {"orion", kHostOrion},
    {"sawstudio", kHostSAWStudio},
    {"logic", kHostLogic},
    {"digital", kHostDigitalPerformer},
    {"audiomulch", kHostAudioMulch},
    {"presonus", kHostStudioOne},
    {"vst3plugintesthost", kHostVST3TestHost},
    {"protools", kHostProTools},
    {"ardour", kHostArdour},
    {"renoise", kHostRenoise},
    {"standalone", kHostStandalone},
};

constexpr int kStereoLimitedHosts[] = {kHostForte, kHostAudition, kHostOrion, kHostSAWStudio};
} // namespace

int LookUpHost(const char* productText) {
  if (!productText || !productText[0]) return kHostUnknown;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::string lower(productText);
  for (char& c : lower)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const HostKey& k : kHostKeys)
    if (lower.find(k.key) != std::string::npos) return k.host;
  return kHostUnknown;
}

int PackHostVersion(int v) {
  // 55536 = 65536 − 10000 and 156 = 256 − 100 move each decimal field up; 20105 (2.1.5) gives
  // 20105 + 111072 + 156 = 131333 = 2·65536 + 1·256 + 5.
  return v + (v / 10000) * 55536 + ((v % 10000) / 100) * 156;
}

bool HostLimitsToStereo(int host) {
  for (int h : kStereoLimitedHosts)
    if (h == host) return true;
  return false;
}
