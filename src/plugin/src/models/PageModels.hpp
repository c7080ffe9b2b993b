// Every payload exchanged with the add-on's pages.
#ifndef VELMORA_MODELS_PAGEMODELS_HPP
#define VELMORA_MODELS_PAGEMODELS_HPP

#include "models/ActionFlags.hpp"
#include "models/DynamicDictionary.hpp"
#include "models/EditIssuePayload.hpp"
#include "models/FetchRelay.hpp"
#include "models/HostInfo.hpp"
#include "models/IssueForms.hpp"
#include "models/IssueListQuery.hpp"
#include "models/IssueListRequests.hpp"
#include "models/SmallPagePayloads.hpp"

#endif
