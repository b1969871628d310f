# Sourced with the run folder in $run: the environment of a demo run.
export WINVQ_COMMON_APPDATA="$run/common_appdata"
export WINVQ_COMMON_DOCUMENTS="$run/common_documents"
export WINVQ_USER_APPDATA="$run/user_appdata"
export WINVQ_DRIVE_C="$run/drive_c"
export XDG_DATA_HOME="$run/xdg_data"
export WINVQ_SNAPSHOT="$run/snapshot.bmp"
