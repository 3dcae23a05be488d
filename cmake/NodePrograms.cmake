# The web build's tests run under node (CMake's emulator from the emscripten toolchain) on the
# host's own files. Included before the rooms, so that their tests are added without the ones
# below; corvanel_run_under_node() after them links their programs for node.

# SINGLE_FILE: node 20 loads no separate .wasm beside the script through its fetch. EXIT_RUNTIME:
# returning from main flushes the streams and exits with its status, as a native program does.
set(CORVANEL_NODE_LINK_OPTIONS
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1
  -sSINGLE_FILE=1
  -sEXIT_RUNTIME=1
)

# The tests that cannot do their job under emscripten, by GoogleTest name, each group with why.
set(CORVANEL_LEFT_OUT_UNDER_NODE
  # emscripten numbers errno its own way (EIO is 29, not 5) and "I/O error N" shows the number,
  # while these tests hold the message to Linux's
  Failing.TemporaryNamesAreNewOnEachTryAndTheTriesEnd
  ValueFile/FailedStep.RaisesAndLeavesTheOldFileAndNoTemporary/*
  ValueFile/ErrnoMessages.EachCodeShowsItsMessage/ENOSPC
  ValueFile/ErrnoMessages.EachCodeShowsItsMessage/ENAMETOOLONG
  ValueFile/ErrnoMessages.EachCodeShowsItsMessage/EDQUOT
  ValueFile/ErrnoMessages.EachCodeShowsItsMessage/EIO
  ValueFile/RefusedNames.RaiseTheMappedErrorAndCreateNothing/ComponentLongerThanTheFileSystemAllows
  ValueFile/RefusedNames.RaiseTheMappedErrorAndCreateNothing/NulInAText
  ValueFile/TemporaryRefused.WritesAnExistingFileInPlaceOnlyWhenTheDirectoryRefuses/DiskFull
  ValueFile/FailedInPlaceStep.RaisesItsErrorAndLeavesNoOtherFile/NoRoom
  ValueFile/FailedInPlaceStep.RaisesItsErrorAndLeavesNoOtherFile/NoQuota
  ValueFile/FailedInPlaceStep.RaisesItsErrorAndLeavesNoOtherFile/FileTooLarge
  ValueFile/FailedInPlaceStep.RaisesItsErrorAndLeavesNoOtherFile/FirstBlock
  ValueFile/FailedInPlaceStep.RaisesItsErrorAndLeavesNoOtherFile/Ftruncate
  ValueFile/FailedInPlaceStep.RaisesItsErrorAndLeavesNoOtherFile/Fsync
  ValueFile/FailedInPlaceStep.RaisesItsErrorAndLeavesNoOtherFile/Close
  ValueFile/LinkChains.AreFollowedAsFarAsTheKernelWouldAndNoFurther/FortyOneLinks
  ValueFile/LinkChains.AreFollowedAsFarAsTheKernelWouldAndNoFurther/Loop
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedProbeFstat
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedProbeClose
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedFirstBlock
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedLastBlock
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedFsync
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedClose
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedRename
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedDirectoryFsync
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/NormalizedDirectoryClose
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalLstat
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalProbeFstat
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalProbeClose
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalFirstBlock
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalLastBlock
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalFsync
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalClose
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalDirectoryFsync
  DesignRun/FailedCall.EndsTheRunThereAndKeepsWhatWasOnDisk/PhysicalDirectoryClose
  # no umask: node creates files with its process's own, whatever umask() was given
  ValueFile/PermissionBits.AReplacedFileKeepsItsBitsAndANewOneFollowsTheUmask/NewUmask077
  # no other user: emscripten's geteuid() is always 0, so a program run as nobody takes root's
  # file for its own
  ValueFile/AsNobody.TheFileGetsTheNewContentAndKeepsItsOwner/StickyDirectoryRootsFile
  # no hard links: emscripten's link() makes none
  ValueFile/AsNobody.TheFileGetsTheNewContentAndKeepsItsOwner/HardLinkedFile
  MemoryFileSystem/AsTheKernel.TheMemoryGivesWhatTheDiskGives/HardLinks
  # no open file without a name: emscripten's fstat() finds the file by its path
  MemoryFileSystem/AsTheKernel.TheMemoryGivesWhatTheDiskGives/AnOpenFileOutlivesItsName
  # no posix_fallocate(): emscripten's fails with EOPNOTSUPP
  MemoryFileSystem/AsTheKernel.TheMemoryGivesWhatTheDiskGives/OffsetsTruncationAndReservation
)
list(JOIN CORVANEL_LEFT_OUT_UNDER_NODE ":" left_out)
set(CORVANEL_LEFT_OUT_TESTS "-${left_out}")  # corvanel_gtests() leaves them out of every program

# corvanel_run_under_node(EXCEPT <target>...): every program but those named, linked to run under
# node: the tests and the programs they start.
function(corvanel_run_under_node)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "EXCEPT")
  corvanel_targets_below(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST arg_EXCEPT)
      target_link_options(${target} PRIVATE ${CORVANEL_NODE_LINK_OPTIONS})
    endif()
  endforeach()
endfunction()
