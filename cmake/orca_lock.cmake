# One Orca per user at a time: a test that starts one runs under this
# command prefix (a file lock every run on the machine shares), as well as
# under CTest's resource lock "orca" within one run.
find_program(KRADOX_FLOCK flock)
set(KRADOX_ORCA_LOCK)
if(KRADOX_FLOCK)
  set(KRADOX_ORCA_LOCK ${KRADOX_FLOCK} /tmp/kradox-orca.lock)
endif()
