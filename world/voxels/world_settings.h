// The world's generation and streaming settings as plain data, with the component's defaults.
// The World component carries these as its public fields; generation code reads them from here.
#pragma once
#include <cstdint>

#include "platform/core/math.h"

struct WorldSettings {
  bool randomize = false;           // push button: re-seed and regenerate on the next frame
  int32_t initialFOVMultiplier = 2;  // enlarges the view square for start-up generation
  eng::Vec3i playerFOV{32, 32, 32};  // x: half-width along x, y: half-width along z (world units)
  eng::Vec3i chunkSize{16, 16, 16};  // cells per chunk along x, y (height), z
  int32_t cloudsHeight = 64;         // world y of the cloud layer
  float waterLevel = 40.f;           // trees grow only on cells strictly above this height
  float cloudsCoverage = 0.7f;       // share of the sky covered by clouds, 0..1
  bool usePositionAsOffset = true;   // sample noise in world rather than chunk-local coordinates
  bool randomNoise = true;           // re-seed the noise once at start-up
  int32_t fractalLevel = 5;          // noise octaves
  float noiseScale = 10.f;           // world units per noise unit
  float heightMultiplier = 1.f;      // vertical stretch of the terrain surface
  eng::Vec3 noiseOffset{0.f, 0.f, 0.f};
  float chunckUpdateTime = 1.f;      // seconds between grass-and-gravity refreshes
  bool dontHideFarChunks = false;
  int32_t grassGrowProb = 10;        // 1 in this per refresh
  int32_t grassDeathProb = 10;       // 1 in this per refresh
};
