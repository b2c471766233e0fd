// Orvex: the one header a program includes.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Optional.hpp"
#include "engine/api/Log.hpp"
#include "engine/api/Main.hpp"
#include "engine/api/System.hpp"
