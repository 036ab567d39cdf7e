# Sourced by the comparison scripts: points.xyz (a control point file) as
# points.csv with a header and points.vrt, the virtual layer "points" that
# gdal_grid reads with X and Y from the columns.
write_gdal_points_layer() {
  { echo "x,y,z"; tr -d '\r' < points.xyz | tr ' ' ','; } > points.csv
  cat > points.vrt <<'VRT'
<OGRVRTDataSource>
  <OGRVRTLayer name="points">
    <SrcDataSource>points.csv</SrcDataSource>
    <GeometryType>wkbPoint</GeometryType>
    <GeometryField encoding="PointFromColumns" x="x" y="y"/>
  </OGRVRTLayer>
</OGRVRTDataSource>
VRT
}
