# Imported targets for the libraries the suite is built on:
#   Inventor::Core  - the scene-graph toolkit (no window system)
#   Inventor::Xt    - its Xt/Motif binding, with Motif, Xt, X11 and GL
#   AudioFile::AudioFile, ALSA::ALSA

find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(X11 REQUIRED)
find_package(ALSA REQUIRED)

find_path(INVENTOR_INCLUDE_DIR Inventor/SoDB.h)
find_library(INVENTOR_LIBRARY Inventor)
find_library(INVENTOR_XT_LIBRARY InventorXt)
find_path(MOTIF_INCLUDE_DIR Xm/Xm.h)
find_library(MOTIF_LIBRARY Xm)
find_path(AUDIOFILE_INCLUDE_DIR audiofile.h)
find_library(AUDIOFILE_LIBRARY audiofile)
find_library(GLU_LIBRARY GLU)

foreach(var INVENTOR_INCLUDE_DIR INVENTOR_LIBRARY INVENTOR_XT_LIBRARY MOTIF_INCLUDE_DIR
            MOTIF_LIBRARY AUDIOFILE_INCLUDE_DIR AUDIOFILE_LIBRARY GLU_LIBRARY)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not found: run scripts/install-deps.sh first")
  endif()
endforeach()

add_library(Inventor::Core UNKNOWN IMPORTED)
set_target_properties(Inventor::Core PROPERTIES
  IMPORTED_LOCATION ${INVENTOR_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${INVENTOR_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES "OpenGL::GL;${GLU_LIBRARY}")

add_library(Motif::Motif UNKNOWN IMPORTED)
set_target_properties(Motif::Motif PROPERTIES
  IMPORTED_LOCATION ${MOTIF_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${MOTIF_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES "X11::Xt;X11::X11")

add_library(Inventor::Xt UNKNOWN IMPORTED)
set_target_properties(Inventor::Xt PROPERTIES
  IMPORTED_LOCATION ${INVENTOR_XT_LIBRARY}
  INTERFACE_LINK_LIBRARIES "Inventor::Core;Motif::Motif;X11::Xi;X11::Xmu;X11::X11")

add_library(AudioFile::AudioFile UNKNOWN IMPORTED)
set_target_properties(AudioFile::AudioFile PROPERTIES
  IMPORTED_LOCATION ${AUDIOFILE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${AUDIOFILE_INCLUDE_DIR})
