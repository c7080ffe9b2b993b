// The service's records and the request bodies sent to it.
#ifndef CORVANTA_MODELS_SERVICEMODELS_HPP
#define CORVANTA_MODELS_SERVICEMODELS_HPP

#include "models/AttachmentModels.hpp"
#include "models/CatalogueModels.hpp"
#include "models/CommentModels.hpp"
#include "models/CommentRequestBody.hpp"
#include "models/HistoryModels.hpp"
#include "models/HubProjectModels.hpp"
#include "models/ImageModels.hpp"
#include "models/IssueModels.hpp"
#include "models/IssueRequestBodies.hpp"
#include "models/PaginationModels.hpp"
#include "models/PatchIssues.hpp"
#include "models/ProjectSettingsModels.hpp"
#include "models/UploadedModels.hpp"
#include "models/UploadRequestBodies.hpp"
#include "models/UserModels.hpp"
#include "models/ViewGeometryModels.hpp"
#include "models/ViewpointModels.hpp"
#include "models/ViewpointRequestBody.hpp"

#endif
