// Reads an IFC file with web-ifc (an IFC reader independent of the host) and prints one line of
// JSON: the schema, the project's, site's, building's and storeys' counts, and every product that
// is a building element with its entity type, GlobalId and containing storey's name. Exits 1 with
// the reason on standard error when the file cannot be opened.
'use strict';

const fs = require('fs');
const WebIFC = require('web-ifc');

async function main() {
  const file = process.argv[2];
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const modelID = api.OpenModel(new Uint8Array(fs.readFileSync(file)));
  if (modelID < 0 || !api.IsModelOpen(modelID)) throw new Error('web-ifc could not open ' + file);

  const count = (type) => api.GetLineIDsWithType(modelID, type).size();
  const lines = (type) => {
    const ids = api.GetLineIDsWithType(modelID, type);
    const result = [];
    for (let i = 0; i < ids.size(); ++i) result.push(api.GetLine(modelID, ids.get(i)));
    return result;
  };

  const storeyOf = new Map();
  for (const rel of lines(WebIFC.IFCRELCONTAINEDINSPATIALSTRUCTURE)) {
    const container = api.GetLine(modelID, rel.RelatingStructure.value);
    for (const element of rel.RelatedElements)
      storeyOf.set(element.value, container.Name ? container.Name.value : null);
  }
  const products = [];
  const types = {
    IFCWALL: WebIFC.IFCWALL, IFCCOLUMN: WebIFC.IFCCOLUMN, IFCBEAM: WebIFC.IFCBEAM, IFCSLAB: WebIFC.IFCSLAB,
    IFCROOF: WebIFC.IFCROOF, IFCBUILDINGELEMENTPROXY: WebIFC.IFCBUILDINGELEMENTPROXY,
  };
  for (const [name, type] of Object.entries(types))
    for (const line of lines(type))
      products.push({ type: name, globalId: line.GlobalId.value, container: storeyOf.get(line.expressID) });

  console.log(JSON.stringify({
    schema: api.GetModelSchema(modelID),
    projects: count(WebIFC.IFCPROJECT),
    sites: count(WebIFC.IFCSITE),
    buildings: count(WebIFC.IFCBUILDING),
    storeys: lines(WebIFC.IFCBUILDINGSTOREY).map((s) => s.Name.value),
    products,
  }));
  api.CloseModel(modelID);
}

main().catch((e) => {
  console.error(String(e && e.stack ? e.stack : e));
  process.exit(1);
});
