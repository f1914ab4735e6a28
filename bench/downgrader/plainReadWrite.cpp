// Reads a scene file with the toolkit and writes it back in text form: the
// work any converter has to do, measured as the benchmark's baseline. The
// toolkit is set up as for any file (node kits, draggers, manipulators),
// as the converter must be.

#include <Inventor/SoDB.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "Usage: %s inputFile outputFile\n", argv[0]);
        return 2;
    }
    SoInteraction::init();
    SoInput in;
    if (!in.openFile(argv[1]))
        return 1;
    SoSeparator *root = SoDB::readAll(&in);
    if (root == NULL)
        return 1;
    root->ref();
    SoWriteAction writer;
    if (!writer.getOutput()->openFile(argv[2]))
        return 1;
    for (int i = 0; i < root->getNumChildren(); i++)
        writer.apply(root->getChild(i));
    writer.getOutput()->closeFile();
    root->unref();
    return 0;
}
