/*
 * Writes a point layer named residuals through GDAL's C API: six attribute fields first, then one
 * feature per point, inside a transaction when the dataset starts one. The exported function
 * settles the driver and the coordinate system before a dataset exists, creates it at a path
 * supplied by DatasetOutput, and commits that output only once the dataset is closed and the write
 * check has passed. An error on the way leaves by exception, so the commit is not reached.
 */
#include "gis/residual_points.h"

#include <ogr_api.h>

#include <memory>

#include "gis/checked_writes.h"
#include "gis/dataset_output.h"
#include "gis/gdal_support.h"
#include "gis/grid_coordinate_system.h"
#include "gis/layer_system.h"

namespace kartovan {

namespace {


// The create call returns only a status, so the index is looked up by name afterwards; a field
// that cannot be found again counts as a failure too.
int addField(OGRLayerH layer, const char* name, OGRFieldType type, const std::string& destination) {
  OGRFieldDefnH field = OGR_Fld_Create(name, type);
  const OGRErr made = OGR_L_CreateField(layer, field, TRUE);
  OGR_Fld_Destroy(field);
  const int index = OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), name);
  if (made != OGRERR_NONE || index < 0) QuietGdal::failWith("cannot make the field " + std::string(name) + " in " + destination);
  return index;
}

void writeFeatures(GDALDatasetH dataset, const std::vector<ResidualPoint>& points,
                   const std::optional<OGRSpatialReference>& system, const std::string& destination) {
  LayerSystem target;
  chooseLayerSystem(dataset, system, target);
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, "residuals", target.handle(), wkbPoint, target.options.list());
  if (layer == nullptr) QuietGdal::failWith("cannot make a layer in " + destination);
  const int x = addField(layer, "x", OFTReal, destination);
  const int y = addField(layer, "y", OFTReal, destination);
  const int z = addField(layer, "z", OFTReal, destination);
  const int estimate = addField(layer, "estimate", OFTReal, destination);
  const int residual = addField(layer, "residual", OFTReal, destination);
  const int neighbours = addField(layer, "neighbours", OFTInteger, destination);
  // One transaction where the format has them: a GeoPackage otherwise
  // commits every feature on its own.
  const bool inTransaction = GDALDatasetStartTransaction(dataset, FALSE) == OGRERR_NONE;
  for (const ResidualPoint& point : points) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldDouble(feature, x, point.x);
    OGR_F_SetFieldDouble(feature, y, point.y);
    OGR_F_SetFieldDouble(feature, z, point.z);
    // Without an estimate both fields stay unset, since a residual of 0 would read as a perfect
    // fit. An estimate of 12.5 for a z of 12 gives a residual of 0.5.
    if (point.estimate) {
      OGR_F_SetFieldDouble(feature, estimate, *point.estimate);
      OGR_F_SetFieldDouble(feature, residual, *point.estimate - point.z);
    }
    OGR_F_SetFieldInteger(feature, neighbours, point.neighbours);
    OGRGeometryH geometry = OGR_G_CreateGeometry(wkbPoint);
    OGR_G_SetPoint_2D(geometry, 0, point.x, point.y);
    // The feature takes ownership of the geometry, so destroying the feature frees both.
    OGR_F_SetGeometryDirectly(feature, geometry);
    const OGRErr made = OGR_L_CreateFeature(layer, feature);
    OGR_F_Destroy(feature);
    if (made != OGRERR_NONE) QuietGdal::failWith("cannot write a point to " + destination);
  }
  if (inTransaction && GDALDatasetCommitTransaction(dataset) != OGRERR_NONE) {
    QuietGdal::failWith("cannot write the points to " + destination);
  }
}

}  // namespace

void writeResidualPoints(const std::vector<ResidualPoint>& points, const GridSaveHeader& header,
                         const GisOutput& output) {
  GDALDriverH driver = outputDriver(output.destination, output.format, DatasetKind::kVector);
  const std::optional<OGRSpatialReference> system = gridCoordinateSystem(header, output.coordinateSystem);
  DatasetOutput written(output.destination, output.inputs);
  {
    const CheckedWrites writes;
    QuietGdal quiet;
    OwnedDataset dataset(GDALCreate(driver, written.pathFor(driver).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) QuietGdal::failWith("cannot write " + output.destination);
    writeFeatures(dataset.get(), points, system, output.destination);
    // Closing flushes what GDAL still holds back, so the check of the writes has to come after it
    // to cover them.
    dataset.close(output.destination);
    writes.throwIfFailed(output.destination);
  }
  written.commit();
}

}  // namespace kartovan
