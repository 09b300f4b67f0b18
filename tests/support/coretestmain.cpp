#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests of the program's logic: an event loop, no windows, no display.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
