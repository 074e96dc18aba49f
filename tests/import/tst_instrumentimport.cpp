#include <QtTest>
class TestInstrumentImport : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestInstrumentImport)
#include "tst_instrumentimport.moc"
