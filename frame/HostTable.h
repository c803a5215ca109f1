#pragma once
// Host recognition from the host's product text and vendor version.

// Host numbers produced by the table (0 = a host not in the table).
enum EHost {
  kHostUnknown = 0,
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostNuendo = 4,
  kHostSonar = 5,
  kHostFL = 7,
  kHostSamplitude = 8,
  kHostAbletonLive = 9,
  kHostMelodyne = 12,
  kHostVSTScanner = 13,
  kHostAULab = 14,
  kHostForte = 15,
  kHostChainer = 16,
  kHostAudition = 17,
  kHostOrion = 18,
  kHostSAWStudio = 20,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostDigitalPerformer = 23,
  kHostStandalone = 24,
  kHostAudioMulch = 25,
  kHostStudioOne = 26,
  kHostVST3TestHost = 27,
  kHostArdour = 28,
  kHostRenoise = 29,
};

// The first table key (in table order) found anywhere in the lower-cased
// product text; 0 for an empty text or no match.
int LookUpHost(const char* productText);

// Decimal major*10000 + minor*100 + third  ->  major*65536 + minor*256 + third.
int PackHostVersion(int decimalVersion);

// Hosts for which inputs and outputs from the third on are disconnected at open.
bool HostLimitsToStereo(int host);
