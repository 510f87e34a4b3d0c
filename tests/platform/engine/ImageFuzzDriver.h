#pragma once

// The image reader fuzz targets and their seeds.
#include "platform/engine/TextureTestFiles.h"
#include "support/FuzzDriver.h"
