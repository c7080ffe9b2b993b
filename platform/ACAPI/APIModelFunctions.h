// Functions of the host's programming interface for the model and its views.
#ifndef API_MODEL_FUNCTIONS_H
#define API_MODEL_FUNCTIONS_H

#include "APIModelDefs.h"
#include "Array.hpp"
#include "Sight.hpp"

// Error codes of these functions (the general ones are in APIdefs.h).
constexpr GSErrCode APIERR_NOSEL = -2130313212;
constexpr GSErrCode APIERR_BADWINDOW = -2130313211;
constexpr GSErrCode APIERR_NOPLAN = -2130313210;
constexpr GSErrCode APIERR_CANCEL = -2130313209;

// Elements.
// The elements of a type (API_ZombieElemID: of every type), in the order they were made, that
// pass the filter bits; the last argument (a renovation filter) must be the null GUID.
GSErrCode ACAPI_Element_GetElemList (const API_ElemType& type, GS::Array<API_Guid>* elements,
                                     GS::UInt32 filterBits = APIFilt_None, const API_Guid& reserved = APINULLGuid);
// The element's two IFC identifiers: the one the host gives it and the one an import gave it.
GSErrCode ACAPI_Element_GetIFCIdentifier (const API_Guid& element, API_Guid* ifcId, API_Guid* externalIfcId);
// The elements whose IFC identifier (and, when given, external identifier) equal the given ones.
GSErrCode ACAPI_Element_GetElemListByIFCIdentifier (const API_Guid* ifcId, const API_Guid* externalIfcId,
                                                    GS::Array<API_Guid>* elements);

// IFC GUIDs: the 22-character compressed text form of a GUID and back.
GSErrCode ACAPI_IFC_APIGuidToIFCGuid (const API_Guid& guid, GS::UniString* ifcGuid);
GSErrCode ACAPI_IFC_IFCGuidToAPIGuid (const GS::UniString& ifcGuid, API_Guid* guid);

// Selection.
GSErrCode ACAPI_Selection_Get (API_SelectionInfo* info, GS::Array<API_Neig>* selection, bool onlyEditable,
                               bool ignorePartialSelection = false, GS::Int32 relativePosition = 0);
GSErrCode ACAPI_Selection_Select (const GS::Array<API_Neig>& elements, bool add);
GSErrCode ACAPI_Selection_DeselectAll ();

// Windows and views.
GSErrCode ACAPI_Database_GetCurrentDatabase (API_WindowInfo* window);
GSErrCode ACAPI_Window_ChangeWindow (API_WindowInfo* window);
GSErrCode ACAPI_Database_RebuildCurrentDatabase ();
GSErrCode ACAPI_Database_RedrawCurrentDatabase ();
GSErrCode ACAPI_View_Redraw ();
GSErrCode ACAPI_View_Get3DProjectionSets (API_3DProjectionInfo* projection);
// switchToPerspective, when given, is only noted; the projection's own flag decides.
GSErrCode ACAPI_View_Change3DProjectionSets (API_3DProjectionInfo* projection, bool* switchToPerspective = nullptr);
GSErrCode ACAPI_View_Get3DWindowSets (API_3DWindowInfo* settings);
GSErrCode ACAPI_View_Change3DWindowSets (API_3DWindowInfo* settings);
// Get hands out a new handle of the shapes, which the caller releases; Change copies the shapes.
GSErrCode ACAPI_View_Get3DCuttingPlanes (API_3DCutPlanesInfo* planes);
GSErrCode ACAPI_View_Change3DCuttingPlanes (API_3DCutPlanesInfo* planes);
// Shows only the selected elements in 3D.
GSErrCode ACAPI_View_ShowSelectionIn3D ();
// The plan's zoomed area and its turn.
GSErrCode ACAPI_View_GetZoom (API_Box* box, API_Tranmat* tranmat);
// The current window's sight; the host owns it.
GSErrCode ACAPI_Sight_GetCurrentWindowSight (Modeler::Sight** sight);

// Project.
GSErrCode ACAPI_ProjectSetting_GetStorySettings (API_StoryInfo* stories, GS::UInt32 mask = 0);
GSErrCode ACAPI_ProjectOperation_Project (API_ProjectInfo* project);
GSErrCode ACAPI_GeoLocation_GetGeoLocation (API_GeoLocation* geoLocation);
GSErrCode ACAPI_ProjectSettings_GetSpecFolder (API_SpecFolderID* folder, IO::Location* location);
// Saves the current window; file type 18 with picture settings writes it as a TIFF picture.
GSErrCode ACAPI_ProjectOperation_Save (const API_FileSavePars* file, const API_SavePars_Picture* picture);
// "image/tiff" to "image/png".
GSErrCode ACAPI_Conversion_ConvertMimePicture (API_MimePicture* picture);

#endif
