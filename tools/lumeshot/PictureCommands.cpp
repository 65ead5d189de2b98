#include "PictureModule.h"

// The one symbol the tool looks up in the module.
extern "C" const PictureCommands LumeshotPictureCommands = {pictures::RunOptimize, pictures::RunInfo,
                                                            pictures::DemoPicture};
