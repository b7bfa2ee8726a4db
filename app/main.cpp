/*
 * Starts the desktop program: the application, a database client, then StartUp::run.
 */
#include "DatabaseClient.h"
#include "StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    DatabaseClient client;
    return StartUp::run(application);
}
