// The network that --load starts from, read from its file.
#pragma once

#include <optional>
#include <string>

#include "model/networkfile.h"

namespace trainer {

// Puts the network saved in path into the model (networkfile::LoadNetworkText) and gives
// the parameters it records, or ends the trainer with the reason it cannot. Only a
// regular file of at most 1 MiB is read: a FIFO would keep the trainer waiting for a
// writer, maybe for ever, and a saved network is about 60 kB.
std::optional<networkfile::RunParameters> LoadNetwork(const std::string& path);

}  // namespace trainer
