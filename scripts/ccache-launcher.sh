# Sourced by the scripts that configure a build: sets the array `launcher` to CMake's compiler
# launcher argument, ccache when it is there. Paths inside the clone are hashed relative to the
# build folder (base_dir: the clone) and the build folder's own path is not hashed (hash_dir off),
# so that clones on one machine share their hits; a hit from another clone keeps that clone's
# folder as the compile folder in its debug information. A base_dir the user has set in ccache's
# own configuration is left to it.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  if [[ -n "$(ccache --get-config base_dir 2>/dev/null)" ]]; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  else
    # The test programs share a precompiled header, which ccache caches only with this sloppiness
    # (no source uses __DATE__ or __TIME__).
    launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=true;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
  fi
fi
