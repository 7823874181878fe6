// The one-file-at-a-time check's precompiled JSON library is made with this
// file's flags (see _vorn_check_sources_alone in cmake/VornTargets.cmake).
