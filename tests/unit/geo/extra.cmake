# PROJ is the independent reference the conversion is checked against; only the tests (and
# the benchmark) link it, never the core.
find_package(PROJ CONFIG REQUIRED)
target_link_libraries(test_${area} PRIVATE PROJ::proj)
