/*
 * Tests DatasetModel as the item model over a Dataset of 150 customers ordered by code. A
 * QAbstractItemModelTester is attached before open, so every change the model signals is checked
 * for consistency. The slots check that rows arrive through fetchMore rather than all at once, and
 * that setData puts the dataset in Edit on the edited row. They also check that follow keeps a
 * selection model's current row and the dataset's current row in step, in both directions.
 */
#include "Dataset.h"
#include "DatasetModel.h"
#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

// The grid's view of a dataset: a well-behaved item model whose current row and the
// dataset's stay one.
class TestDatasetModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<Dataset> clients;
    std::unique_ptr<DatasetModel> model;

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        for (int code = 1; code <= 150; ++code)
            base->exec("insert into CLIENT (CLIENT, IDENTITE) values (?, ?)", {code, QString("Client %1").arg(code)});
        clients = std::make_unique<Dataset>("Iclient", base->module().session());
        clients->setSql("select * from CLIENT order by client");
        clients->setTable("CLIENT", {"CLIENT"});
        model = std::make_unique<DatasetModel>(
            *clients, QList<DatasetModel::Column>{{"CLIENT", "Code"}, {"IDENTITE", "Raison Sociale"}});
        // The tester is parented to the model, so it is destroyed with it in cleanup.
        new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, model.get());
        QVERIFY(clients->open());
    }
    void cleanup()
    {
        model.reset();
        clients.reset();
        base.reset();
    }

    void rowsArriveAsTheGridScrolls()
    {
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Raison Sociale"));
        // Right after open the model shows fewer than 150 rows; the rest arrive only through
        // fetchMore.
        QVERIFY(model->rowCount() < 150);
        QVERIFY(model->canFetchMore({}));
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        while (model->canFetchMore({}))
            model->fetchMore({});
        QCOMPARE(model->rowCount(), 150);
        QVERIFY(inserted.count() >= 1);
        QCOMPARE(model->data(model->index(149, 1)).toString(), QStringLiteral("Client 150"));
    }

    void editingInTheGridWritesThroughTheDataset()
    {
        model->setEditable(true);
        QVERIFY(model->setData(model->index(2, 1), "Renommé"));
        // Model row 2 is customer 3, which is why the write is checked on CLIENT = 3.
        QCOMPARE(clients->currentRow(), 2);
        QCOMPARE(clients->state(), Dataset::State::Edit);
        QVERIFY(clients->post());
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 3").toString().trimmed(), QStringLiteral("Renommé"));

        QVERIFY(clients->append());
        clients->setValue("CLIENT", 500);
        clients->cancel();
        QVERIFY(clients->locate({"CLIENT"}, {1}));
        QVERIFY(clients->remove());
        // After customer 1 is removed, model row 0 shows customer 2.
        QCOMPARE(model->data(model->index(0, 0)).toInt(), 2);
    }

    void currentRowFollowsBothWays()
    {
        QItemSelectionModel selection(model.get());
        model->follow(&selection);
        QCOMPARE(selection.currentIndex().row(), 0);
        selection.setCurrentIndex(model->index(5, 1), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(clients->currentRow(), 5);
        QVERIFY(clients->locate({"CLIENT"}, {120}));
        // Customer 120 is row 119 in code order. The selection follows the locate, and must stay
        // on that row after refresh.
        QCOMPARE(selection.currentIndex().row(), 119);
        QVERIFY(clients->refresh());
        QCOMPARE(selection.currentIndex().row(), 119);
    }
};

QTEST_GUILESS_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"
