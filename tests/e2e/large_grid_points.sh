# The control points of the interrupt tests, sourced by them:
# large_grid_points FILE writes 1000 seeded points over 0 to 999 with
# corners on the extent. A typed scale of 1.665 then gives 6000 columns at
# 10 characters per inch and, with a vertical spacing of 10, 6000 rows: far
# more work than a test waits for.
large_grid_points() {
  awk 'BEGIN {
    s = 7
    for (i = 0; i < 1000; i++) {
      s = (s * 16807) % 2147483647; x = s / 2147483647 * 999
      s = (s * 16807) % 2147483647; y = s / 2147483647 * 999
      s = (s * 16807) % 2147483647; z = s / 2147483647 * 100
      if (i == 0) { x = 0; y = 999 }
      if (i == 1) { x = 999; y = 0 }
      printf "%.3f %.3f %.3f\r\n", x, y, z
    }
  }' > "$1"
}
