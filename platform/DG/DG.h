// The host dialog manager's plain calls: finding a dialog of the host's by a query.
#ifndef DG_H
#define DG_H

// The id of the host dialog that the query (a dialog id, a relation, a dialog type) names; 0 when
// none does. The stand-in has none of the host's own dialogs: it answers 0 to every query.
short DGGetDialogId (short dialId, short which, short dialogType);

#endif
